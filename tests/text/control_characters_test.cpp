// Tests that control characters from outside text become visible \xHH escapes.
#include "text/control_characters.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ControlCharactersTest, EscapesC0DelAndC1ButKeepsTabAndLineFeed) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  constexpr Case kCases[] = {
      {"plain text", "plain text"},
      {"tab\there\nnext", "tab\there\nnext"},
      {"\x1b[2J", "\\x1b[2J"},
      {"a\r\nb", "a\\x0d\nb"},
      {std::string_view("nul\0x", 5), "nul\\x00x"},
      {"bell\x07", "bell\\x07"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b" "31m", "\\x9b31m"},          // C1 CSI as a code point
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\x80\\x9f\xc2\xa0"},  // U+00A0 is no control
      {"\xe6\xbc\xa2\xe5\xad\x97", "\xe6\xbc\xa2\xe5\xad\x97"},
      // Bytes that begin no well-formed sequence: lone, truncated, overlong, surrogate.
      {"csi\x9b" "2J", "csi\\x9b2J"},
      {"bad\xff\x9b", "bad\\xff\\x9b"},
      {"cut\xe2\x82", "cut\\xe2\\x82"},
      {"\xc0\x9b", "\\xc0\\x9b"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      // The whole Bidi_Control set: first and last of both ranges, the marks and the Arabic
      // letter mark; the characters next to them stay.
      {"a\u202ab\u202ec", "a\\u202ab\\u202ec"},
      {"\u2066x\u2069", "\\u2066x\\u2069"},
      {"\u200e\u200fx\u061c", "\\u200e\\u200fx\\u061c"},
      {"\u2029\u202f\u2065\u206a\u200d\u2010\u061b\u061d",
       "\u2029\u202f\u2065\u206a\u200d\u2010\u061b\u061d"},
  };
  for (const Case& c : kCases) EXPECT_EQ(EscapeControlCharacters(c.in), c.want) << c.in;
}

TEST(ControlCharactersTest, EscapesEveryControlInDiagnosticLines) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  constexpr Case kCases[] = {
      {"plain text \u2205", "plain text \u2205"},
      {"tab\there\nnext\r", "tab\\x09here\\x0anext\\x0d"},
      {"\x1b]52;c;aGk=\x07\x1b[2J", "\\x1b]52;c;aGk=\\x07\\x1b[2J"},
      {"del\x7f \xc2\x9b" "31m", "del\\x7f \\x9b31m"},
      // Lone bytes: the C1 range is escaped, others stay as a cut text leaves them.
      {"\x80\x9b\x9f", "\\x80\\x9b\\x9f"},
      {"\xa0\xff `\xe2\x88\x85\xe2...`", "\xa0\xff `\xe2\x88\x85\xe2...`"},
      // Bidirectional controls as in tables; their neighbours stay.
      {"\u202a\u202e x \u2066\u2069", "\\u202a\\u202e x \\u2066\\u2069"},
      {"\u200e \u200f \u061c", "\\u200e \\u200f \\u061c"},
      {"\u2029\u202f\u2065\u206a\u200d\u2010\u061b\u061d",
       "\u2029\u202f\u2065\u206a\u200d\u2010\u061b\u061d"},
  };
  for (const Case& c : kCases) EXPECT_EQ(EscapeDiagnosticText(c.in), c.want) << c.in;
}

}  // namespace
