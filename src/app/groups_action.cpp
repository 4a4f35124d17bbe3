// The action of groups: checks the settings and takes the account name to look up.
#include "app/actions.hpp"
#include "app/search_string.hpp"
#include "common/log.hpp"

Result<void> GroupsAction(const cli::Invocation& invocation, const Config& config,
                          [[maybe_unused]] const QueryOptions& query_options) {
  CheckConfig(config);
  auto account = FirstSearchString(invocation.args, "Please specify a username to search for");
  if (!account) LogFatal(account.error().text);
  return {};
}
