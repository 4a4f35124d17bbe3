// Picks the one search string a lookup uses out of the positional arguments.
#include "app/search_string.hpp"

#include "common/log.hpp"

Result<std::string> FirstSearchString(const std::vector<std::string>& args,
                                      std::string_view missing_message) {
  if (args.empty()) return std::unexpected(Error::Plain(std::string(missing_message)));
  if (args.size() > 1) {
    LogWarning("Found " + std::to_string(args.size()) +
               " search strings instead of one. Ignoring everything except »" + args[0] + "«");
  }
  return args[0];
}
