// Quotes texts with escapes for everything a terminal would not show as itself.
#include "cli/quote.hpp"

#include "text/hex_digits.hpp"
#include "text/utf8.hpp"

namespace cli {
namespace {

// Control characters with a one-letter escape, and their letters.
constexpr std::string_view kShortEscaped = "\a\b\f\n\r\t\v";
constexpr std::string_view kShortEscapeLetters = "abfnrtv";

// Code points that print as nothing or as something else: C1 controls, spaces other than
// U+0020, format characters, line and paragraph separators, private use and non-characters.
bool IsInvisible(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  constexpr Range kInvisible[] = {
      {0x80, 0xA0},     {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},
      {0x6DD, 0x6DD},   {0x70F, 0x70F},     {0x180E, 0x180E},   {0x1680, 0x1680},
      {0x2000, 0x200F}, {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},
      {0x3000, 0x3000}, {0xE000, 0xF8FF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
      {0xFFFE, 0xFFFF}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF},
  };
  for (const Range& range : kInvisible) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedCodePoint rune = DecodeUTF8At(text, pos);
    const char32_t c = rune.code_point;
    if (!rune.valid || c < 0x20 || c == 0x7F) {
      const auto byte = static_cast<unsigned char>(text[pos]);
      const std::size_t short_form = kShortEscaped.find(static_cast<char>(byte));
      if (short_form != std::string_view::npos) {
        out.push_back('\\');
        out.push_back(kShortEscapeLetters[short_form]);
      } else {
        out += "\\x";
        AppendHexDigits(out, byte, 2);
      }
    } else if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (IsInvisible(c)) {
      out += c > 0xFFFF ? "\\U" : "\\u";
      AppendHexDigits(out, c, c > 0xFFFF ? 8 : 4);
    } else {
      out.append(text.substr(pos, rune.length));
    }
    pos += rune.length;
  }
  out.push_back('"');
  return out;
}

}  // namespace cli
