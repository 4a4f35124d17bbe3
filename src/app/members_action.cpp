// The action of members: checks the settings, connects, looks up the groups with their members
// and prints them.
#include "app/actions.hpp"
#include "app/lookup_error_report.hpp"
#include "app/progress_line.hpp"
#include "app/search_string.hpp"
#include "common/log.hpp"
#include "connection/connect.hpp"
#include "directory/lookups.hpp"
#include "report/json_report.hpp"
#include "report/member_report.hpp"

Result<void> MembersAction(const cli::Invocation& invocation, const Config& config,
                           const QueryOptions& query_options) {
  CheckConfig(config);
  auto group = FirstSearchString(invocation.args, "Please specify a group name to search for");
  if (!group) LogFatal(group.error().text);
  LDAPSession connection = LDAPConnect(config);
  const std::unique_ptr<ProgressLine> progress = StartProgressLine();
  auto groups = LDAPGetMembers(connection, *group, query_options.Wildcard, *progress);
  progress->Erase();  // before the report or the diagnostic, which then start on a clean line
  if (!groups) ReportLookupError(groups.error(), LookupCommand::Members, *group);
  switch (query_options.Format) {
    case OutputFormat::OutputPretty:
      PrettyPrintGroupsWithMembers(*groups);
      break;
    case OutputFormat::OutputJSON:
      JSONPrintGroupsWithMembers(*groups);
      break;
  }
  return {};
}
