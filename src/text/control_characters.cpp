// Replaces terminal control characters, stray bytes and bidirectional controls with visible
// escapes.
#include "text/control_characters.hpp"

#include "text/hex_digits.hpp"
#include "text/unicode_properties.hpp"
#include "text/utf8.hpp"

namespace {

// Which characters and bytes a kind of output shows as escapes.
struct EscapeRules {
  bool keep_tab_and_line_feed = false;
  // While false, a byte that begins no valid sequence is escaped only from 0x80 to 0x9F, so a
  // stray 0xE2 is copied unchanged.
  bool escape_every_lone_byte = false;
  bool escape_bidi_controls = false;
};

bool IsControl(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

std::string Escape(std::string_view text, const EscapeRules& rules) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // Runs of printable ASCII, most of any text, are copied in one piece.
    std::size_t plain_end = pos;
    // Bytes from 0x80 up end the run whether char is signed or not: as negative values they fail
    // the first test, as positive ones the second.
    while (plain_end < text.size() && text[plain_end] >= 0x20 && text[plain_end] < 0x7F) {
      ++plain_end;
    }
    if (plain_end > pos) {
      shown.append(text, pos, plain_end - pos);
      pos = plain_end;
      continue;
    }
    const DecodedCodePoint decoded = DecodeUTF8At(text, pos);
    const auto byte = static_cast<unsigned char>(text[pos]);
    bool as_byte = false;
    bool as_code_point = false;
    if (!decoded.valid) {
      as_byte = rules.escape_every_lone_byte || (byte >= 0x80 && byte <= 0x9F);
    } else if (IsControl(decoded.code_point)) {
      const bool kept = decoded.code_point == '\t' || decoded.code_point == '\n';
      // Tab and line feed pass only under their rule; every other control is escaped whatever the
      // rules say.
      as_byte = !(kept && rules.keep_tab_and_line_feed);
    } else {
      as_code_point = rules.escape_bidi_controls && IsBidiControl(decoded.code_point);
    }
    if (as_byte) {
      shown += "\\x";
      // A valid control shows its code point rather than its bytes, so the pair C2 9B and a lone
      // 9B both become \x9b.
      AppendHexDigits(shown, decoded.valid ? decoded.code_point : byte, 2);
    } else if (as_code_point) {
      shown += "\\u";
      AppendHexDigits(shown, decoded.code_point, 4);
    } else {
      shown.append(text.substr(pos, decoded.length));
    }
    // Steps over the whole sequence, whether escaped or copied. The loop relies on the length
    // being at least 1 for an invalid byte too.
    pos += decoded.length;
  }
  return shown;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  return Escape(text, {.keep_tab_and_line_feed = true,
                       .escape_every_lone_byte = true,
                       .escape_bidi_controls = true});
}

std::string EscapeDiagnosticText(std::string_view text) {
  // The two rules not named stay false, so tabs and line feeds are escaped here.
  return Escape(text, {.escape_bidi_controls = true});
}
