// Replaces terminal control characters with visible \xHH escapes.
#include "text/control_characters.hpp"

#include "text/utf8.hpp"

namespace {

bool IsShownAsEscape(char32_t code_point) {
  if (code_point == '\t' || code_point == '\n') return false;
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedCodePoint decoded = DecodeUTF8At(text, pos);
    if (decoded.valid && IsShownAsEscape(decoded.code_point)) {
      shown += "\\x";
      shown += kHexDigits[decoded.code_point >> 4];
      shown += kHexDigits[decoded.code_point & 0xFu];
    } else {
      shown.append(text.substr(pos, decoded.length));
    }
    pos += decoded.length;
  }
  return shown;
}
