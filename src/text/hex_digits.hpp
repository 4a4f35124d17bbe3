// Writes numbers in lower-case hexadecimal, as every escape the tool shows holds them: \x1b
// in shown text and quoted words, \u001b in JSON, \1b in search filters.
#pragma once

#include <string>

// Appends the last `digits` hexadecimal digits of `value`, the most significant first.
inline void AppendHexDigits(std::string& out, char32_t value, int digits) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kDigits[(value >> shift) & 0xFu];
  }
}
