// Tests decoding, counting and cutting UTF-8 text, with invalid bytes.
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(UTF8Test, DecodesValidAndRejectsInvalidSequences) {
  struct Case {
    std::string_view in;
    char32_t code_point;
    std::size_t length;
    bool valid;
  };
  // An invalid sequence yields U+FFFD with length 1, however many bytes it seemed to announce, so
  // a caller that advances by the length looks at the very next byte. The valid flag is what tells
  // such a result from a U+FFFD really present in the text.
  constexpr Case kCases[] = {
      {"a", U'a', 1, true},
      {"\xc3\xa9", U'\u00e9', 2, true},
      {"\xe2\x80\xa6", U'\u2026', 3, true},
      {"\xf0\x9f\x91\xbb", U'\U0001F47B', 4, true},
      {"\xc2\x9b", U'\u009b', 2, true},
      {"\xff", 0xFFFD, 1, false},
      {"\x80", 0xFFFD, 1, false},            // lone continuation byte
      {"\xe2\x80", 0xFFFD, 1, false},        // truncated
      {"\xc0\xaf", 0xFFFD, 1, false},        // overlong
      {"\xed\xa0\x80", 0xFFFD, 1, false},    // surrogate
      {"\xf4\x90\x80\x80", 0xFFFD, 1, false},  // above U+10FFFF
  };
  for (const Case& c : kCases) {
    const DecodedCodePoint decoded = DecodeUTF8At(c.in, 0);
    EXPECT_EQ(decoded.code_point, c.code_point) << c.in;
    EXPECT_EQ(decoded.length, c.length) << c.in;
    EXPECT_EQ(decoded.valid, c.valid) << c.in;
  }
}

TEST(UTF8Test, CountsCodePointsWithInvalidBytesAsOne) {
  EXPECT_EQ(CodePointCount(""), 0u);
  EXPECT_EQ(CodePointCount("abc"), 3u);
  EXPECT_EQ(CodePointCount("\xe6\xbc\xa2\xe5\xad\x97"), 2u);
  // The letter, the stray 0xff and both bytes of the truncated sequence count one each: 1 + 1 + 2
  // = 4.
  EXPECT_EQ(CodePointCount("a\xff\xe2\x80"), 4u);
}

TEST(UTF8Test, CutsAtTheLastCharacterBoundary) {
  struct Case {
    std::string_view in;
    std::size_t max_bytes;
    std::string_view want;
  };
  // In the mixed text the three-byte character fills offsets 2 to 4. Limits 3 and 4 fall inside it
  // and give back "ab", while 5 ends right behind it and keeps it. A limit beyond the end returns
  // the whole text.
  constexpr Case kCases[] = {
      {"abcdef", 3, "abc"},
      {"abc", 10, "abc"},
      {"abc", 0, ""},
      {"ab\xe2\x80\xa6z", 2, "ab"},
      {"ab\xe2\x80\xa6z", 3, "ab"},   // inside the three-byte character: dropped whole
      {"ab\xe2\x80\xa6z", 4, "ab"},
      {"ab\xe2\x80\xa6z", 5, "ab\xe2\x80\xa6"},
      {"a\xff\xfe", 2, "a\xff"},      // invalid bytes are single units
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CutAtCharacterBoundary(c.in, c.max_bytes), c.want) << c.in << " " << c.max_bytes;
  }
}

}  // namespace
