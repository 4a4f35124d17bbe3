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
                           const QueryOptions& query_options, std::chrono::seconds silence_bound) {
  CheckConfig(config);
  auto group = FirstSearchString(invocation.args, "Please specify a group name to search for");
  if (!group) LogFatal(group.error().text);
  LDAPSession connection = LDAPConnect(config, silence_bound);
  const std::unique_ptr<ProgressLine> progress = StartProgressLine();
  auto found = LDAPResolveMembers(connection, *group, query_options.Wildcard, *progress);
  progress->Erase();  // before the report or the diagnostic, which then start on a clean line
  if (!found) ReportLookupError(found.error(), LookupCommand::Members, *group);
  // The records go to the report one by one, so that no list of them all is ever made.
  switch (query_options.Format) {
    case OutputFormat::OutputPretty: {
      PrettyGroupsWithMembersReport report(StdoutReportTools(), WriteStandardOutput);
      found->Deliver(report);
      report.Finish();
      break;
    }
    case OutputFormat::OutputJSON:
      if (auto written = JSONWriteGroupsWithMembers(*found, WriteStandardOutput); !written) {
        return written;  // a report cut short is no success
      }
      break;
  }
  std::cout.flush();
  return {};
}
