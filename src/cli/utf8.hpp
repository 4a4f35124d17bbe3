// Decodes UTF-8 one code point at a time, tolerating invalid bytes, and trims white space.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

// One decoded code point: its value and byte length, or valid == false with length 1
// for a byte that does not start a well-formed sequence (never fails otherwise).
struct DecodedRune {
  char32_t code_point = 0;
  std::size_t length = 1;
  bool valid = false;
};

// Decodes the code point that starts at `pos` (which must be inside `text`).
DecodedRune DecodeUTF8(std::string_view text, std::size_t pos);

// Returns `text` without leading and trailing Unicode white space; invalid bytes are kept.
std::string_view TrimSpace(std::string_view text);

}  // namespace cli
