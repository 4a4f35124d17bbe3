// Expands a leading "~" in a path to the user's home directory.
#pragma once

#include <string>

#include "common/error.hpp"

// Returns `path` with a leading "~" replaced by the home directory, as a cleaned path;
// other paths unchanged. Fails for "~user" forms and when no home directory can be found.
Result<std::string> ExpandHomeDirectory(const std::string& path);
