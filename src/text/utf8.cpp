// Strict UTF-8 decoding (no overlongs, surrogates or values above U+10FFFF).
#include "text/utf8.hpp"

namespace {

// Decodes one UTF-8 sequence at a time; counting and cutting step through a text by the length
// each decode returns. An invalid byte is reported with length 1, so those loops move forward on
// every step and stop at the text's end.
constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace

DecodedCodePoint DecodeUTF8At(std::string_view text, std::size_t pos) {
  const DecodedCodePoint invalid{kReplacementCharacter, 1, false};
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07u, smallest = 0x10000;
  } else {
    return invalid;
  }
  if (pos + length > text.size()) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsUTF8Continuation(byte)) return invalid;
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  // `smallest` catches overlong forms: C0 80 decodes to 0, below 0x80, so C0 alone is consumed as
  // invalid and 80 is judged on the next step.
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return invalid;
  }
  return {code_point, length, true};
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += DecodeUTF8At(text, pos).length) ++count;
  return count;
}

std::string_view CutAtCharacterBoundary(std::string_view text, std::size_t max_bytes) {
  std::size_t boundary = 0;
  while (boundary < text.size()) {
    const std::size_t next = boundary + DecodeUTF8At(text, boundary).length;
    // For "aé" and a limit of 2, `next` is 1 and then 3, so the cut falls after "a".
    if (next > max_bytes) break;
    boundary = next;
  }
  return text.substr(0, boundary);
}
