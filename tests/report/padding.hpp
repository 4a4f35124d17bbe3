// The blanks that pad the cells of the tables the report tests expect.
#pragma once

#include <cstddef>
#include <string>

inline std::string Spaces(std::size_t count) { return std::string(count, ' '); }
