// Trims the code points with the Unicode White_Space property from both ends of a text.
#include "cli/white_space.hpp"

#include "text/utf8.hpp"

namespace cli {
namespace {

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
  // Walk the code points once, remembering where the first and last non-space ones lie.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedCodePoint decoded = DecodeUTF8At(text, pos);
    if (!decoded.valid || !IsWhiteSpace(decoded.code_point)) {
      if (begin == text.size()) begin = pos;
      end = pos + decoded.length;
    }
    pos += decoded.length;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace cli
