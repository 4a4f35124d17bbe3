// Splitting texts into lines at line feeds.
#pragma once

#include <string_view>
#include <vector>

// Returns the lines of `text` split at each LF, without the LFs; a text with n LFs has
// n + 1 lines (the empty text has one empty line). The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);
