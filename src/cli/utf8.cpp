// Decodes UTF-8 by the rules of RFC 3629: no overlong forms, no surrogates, at most U+10FFFF.
#include "cli/utf8.hpp"

namespace cli {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// The code points with the Unicode White_Space property.
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

DecodedRune DecodeUTF8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1, true};
  // Sequence length, payload bits of the lead byte and smallest value of each form.
  struct Form {
    unsigned char first, last;
    std::size_t length;
    unsigned mask;
    char32_t minimum;
  };
  constexpr Form kForms[] = {
      {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
  const Form* form = nullptr;
  for (const Form& f : kForms) {
    if (lead >= f.first && lead <= f.last) form = &f;
  }
  if (form == nullptr) return {};
  const std::size_t length = form->length;
  const char32_t minimum = form->minimum;
  char32_t value = lead & form->mask;
  if (pos + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(byte)) return {};
    value = (value << 6) | (byte & 0x3FU);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length, true};
}

std::string_view TrimSpace(std::string_view text) {
  // Walk the code points once, remembering where the first and last non-space ones lie.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedRune rune = DecodeUTF8(text, pos);
    if (!rune.valid || !IsWhiteSpace(rune.code_point)) {
      if (begin == text.size()) begin = pos;
      end = pos + rune.length;
    }
    pos += rune.length;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace cli
