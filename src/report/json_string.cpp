// Escapes texts for JSON, replacing bytes that do not start well-formed UTF-8.
#include "report/json_string.hpp"

#include <array>
#include <cstddef>

#include "text/hex_digits.hpp"
#include "text/utf8.hpp"

namespace {

// The length of the well-formed UTF-8 sequence that starts at `pos`, or 0 when none does.
// Well-formed means what the Unicode Standard allows (its table 3-7): no overlong forms,
// no surrogates (U+D800 to U+DFFF) and nothing above U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;

  std::size_t length = 0;
  unsigned char second_low = 0x80;  // the range the second byte must lie in
  unsigned char second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
  } else {
    return 0;  // a continuation byte, an overlong lead C0/C1, or F5 to FF
  }

  if (text.size() - pos < length) return 0;
  if (byte(1) < second_low || byte(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsUTF8Continuation(byte(i))) return 0;
  }
  return length;
}

// The escape for an ASCII byte, or an empty view when the byte is written unchanged.
std::string_view NamedEscape(char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '<': return "\\u003c";
    case '>': return "\\u003e";
    case '&': return "\\u0026";
    default: return {};
  }
}

void AppendASCII(std::string& out, char c) {
  if (const std::string_view escape = NamedEscape(c); !escape.empty()) {
    out += escape;
  } else if (static_cast<unsigned char>(c) < 0x20) {
    out += "\\u00";
    AppendHexDigits(out, static_cast<unsigned char>(c), 2);
  } else {
    out += c;
  }
}

// For each byte, whether it is written unchanged: printable ASCII but the quote, the
// backslash and the three HTML-sensitive characters. One look-up per byte of a name.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
  for (const char c : {'"', '\\', '<', '>', '&'}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

bool IsPlain(char c) { return kPlainBytes[static_cast<unsigned char>(c)]; }

// The length of the sequence at `pos` when it is written unchanged, or 0 when it needs an escape.
std::size_t UnchangedLength(std::string_view text, std::size_t pos) {
  if (IsPlain(text[pos])) return 1;
  if (static_cast<unsigned char>(text[pos]) < 0x80) return 0;
  const std::size_t length = SequenceLength(text, pos);
  // U+2028 and U+2029 end a JavaScript string literal, so they are escaped.
  const std::string_view sequence = text.substr(pos, length);
  return sequence == "\u2028" || sequence == "\u2029" ? 0 : length;
}

}  // namespace

void AppendJSONString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Runs of bytes written unchanged, most of any report, are copied in one piece.
    std::size_t run_end = pos;
    while (run_end < text.size()) {
      if (IsPlain(text[run_end])) {
        ++run_end;
        continue;
      }
      const std::size_t length = UnchangedLength(text, run_end);
      if (length == 0) break;
      run_end += length;
    }
    if (run_end > pos) {
      out.append(text, pos, run_end - pos);
      pos = run_end;
      continue;
    }
    const std::size_t length = SequenceLength(text, pos);
    if (length == 0) {
      out += "\\ufffd";
      pos += 1;
    } else if (length == 1) {
      AppendASCII(out, text[pos]);
      pos += 1;
    } else {
      out += text.substr(pos, length) == "\u2028" ? "\\u2028" : "\\u2029";
      pos += length;
    }
  }
  out += '"';
}
