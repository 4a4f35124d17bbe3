// The action of members: checks the settings and takes the group name to look up.
#include "app/actions.hpp"
#include "app/search_string.hpp"
#include "common/log.hpp"

Result<void> MembersAction(const cli::Invocation& invocation, const Config& config,
                           [[maybe_unused]] const QueryOptions& query_options) {
  CheckConfig(config);
  auto group = FirstSearchString(invocation.args, "Please specify a group name to search for");
  if (!group) LogFatal(group.error().text);
  return {};
}
