// Invariant checks shared by the fuzz targets: a failed check aborts, which libFuzzer reports.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzcheck {

// Aborts with `what` and the offending text when `condition` is false.
inline void Require(bool condition, const char* what, std::string_view text = {}) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::fprintf(stderr, "text (%zu bytes):", text.size());
  for (unsigned char c : text.substr(0, 512)) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

// Length of the well-formed UTF-8 sequence at `pos` (RFC 3629: no overlongs, no surrogates,
// nothing above U+10FFFF), or 0 when none begins there. Written apart from the tool's own
// decoder so the two check each other.
inline std::size_t SequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) return 0;
  }
  return length;
}

inline bool IsValidUTF8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

// Aborts unless `text` is safe for a terminal: no C0 control but TAB and LF, no DEL, no C1
// control (U+0080..U+009F), and no byte 0x80..0x9F outside a well-formed sequence (a lone
// 0x9B is the 8-bit CSI). Other invalid bytes may remain. `allow_escape` admits ESC for the
// styled parts of a report.
inline void RequireTerminalSafe(std::string_view text, const char* what,
                                bool allow_escape = false) {
  for (std::size_t pos = 0; pos < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    const std::size_t length = SequenceLength(text, pos);
    if (length == 0) {
      Require(c < 0x80 || c > 0x9F, what, text.substr(pos, 16));
      ++pos;
      continue;
    }
    if (length == 1) {
      const bool allowed = c == '\t' || c == '\n' || (allow_escape && c == 0x1B);
      Require((c >= 0x20 && c != 0x7F) || allowed, what, text.substr(pos, 16));
    }
    if (length == 2) {
      Require(!(c == 0xC2 && static_cast<unsigned char>(text[pos + 1]) <= 0x9F), what,
              text.substr(pos, 16));
    }
    pos += length;
  }
}

// Aborts when `text` holds a bidirectional control (Unicode's Bidi_Control set: U+061C,
// U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), which would let outside text reorder a line
// on the screen.
inline void RequireNoBidiControls(std::string_view text, const char* what) {
  for (std::size_t pos = 0; pos + 1 < text.size(); ++pos) {
    const unsigned char first = static_cast<unsigned char>(text[pos]);
    const unsigned char second = static_cast<unsigned char>(text[pos + 1]);
    Require(!(first == 0xD8 && second == 0x9C), what, text.substr(pos, 16));
    if (first != 0xE2 || pos + 2 >= text.size()) continue;
    const unsigned char third = static_cast<unsigned char>(text[pos + 2]);
    Require(!(second == 0x80 && (third == 0x8E || third == 0x8F)), what, text.substr(pos, 16));
    Require(!(second == 0x80 && third >= 0xAA && third <= 0xAE), what, text.substr(pos, 16));
    Require(!(second == 0x81 && third >= 0xA6 && third <= 0xA9), what, text.substr(pos, 16));
  }
}

}  // namespace fuzzcheck
