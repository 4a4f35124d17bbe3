// Trims white space from positional arguments.
#pragma once

#include <string_view>

namespace cli {

// Returns `text` without leading and trailing Unicode white space; invalid bytes are kept.
std::string_view TrimSpace(std::string_view text);

}  // namespace cli
