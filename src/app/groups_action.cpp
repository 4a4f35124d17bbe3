// The action of groups: checks the settings, connects, looks up the account's groups and prints them.
#include "app/actions.hpp"
#include "app/lookup_error_report.hpp"
#include "app/progress_line.hpp"
#include "app/search_string.hpp"
#include "common/log.hpp"
#include "connection/connect.hpp"
#include "directory/lookups.hpp"
#include "report/group_table.hpp"
#include "report/json_report.hpp"

Result<void> GroupsAction(const cli::Invocation& invocation, const Config& config,
                          const QueryOptions& query_options, std::chrono::seconds silence_bound) {
  CheckConfig(config);
  auto account = FirstSearchString(invocation.args, "Please specify a username to search for");
  if (!account) LogFatal(account.error().text);
  LDAPSession connection = LDAPConnect(config, silence_bound);
  const std::unique_ptr<ProgressLine> progress = StartProgressLine();
  auto groups = LDAPGetGroups(connection, *account, *progress);
  progress->Erase();  // before the report or the diagnostic, which then start on a clean line
  if (!groups) ReportLookupError(groups.error(), LookupCommand::Groups, *account);
  switch (query_options.Format) {
    case OutputFormat::OutputPretty:
      PrettyPrintGroups(*groups);
      break;
    case OutputFormat::OutputJSON:
      JSONPrintGroups(*groups);
      break;
  }
  return {};
}
