// The search string of the groups and members actions: their first positional argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"

// Returns the first of `args`, warning when there are more that it ignores. Fails with
// `missing_message` as the error's text when `args` is empty.
Result<std::string> FirstSearchString(const std::vector<std::string>& args,
                                      std::string_view missing_message);
