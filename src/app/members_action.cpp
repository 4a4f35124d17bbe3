// The action of members: checks the settings, connects, looks up the groups with their members
// and prints them.
#include <iostream>

#include "app/actions.hpp"
#include "app/lookup_error_report.hpp"
#include "app/progress_line.hpp"
#include "app/search_string.hpp"
#include "common/log.hpp"
#include "common/standard_output.hpp"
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
  // The report takes the records as the lookup resolves them; the progress line goes before
  // the first byte of the report or the diagnostic, which then start on a clean line.
  auto look_up = [&](GroupsWithMembersSink& report) {
    auto found = LDAPGetMembers(connection, *group, query_options.Wildcard, report, *progress);
    progress->Erase();
    if (!found) ReportLookupError(found.error(), LookupCommand::Members, *group);
  };
  switch (query_options.Format) {
    case OutputFormat::OutputPretty: {
      PrettyGroupsWithMembersReport report(StdoutReportTools());
      look_up(report);
      report.Finish(WriteStandardOutput);
      break;
    }
    case OutputFormat::OutputJSON: {
      JSONGroupsWithMembersReport report(WriteStandardOutput, [&] { progress->Erase(); });
      look_up(report);
      report.Finish();
      break;
    }
  }
  std::cout.flush();
  return {};
}
