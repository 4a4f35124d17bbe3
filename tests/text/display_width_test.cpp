// Tests terminal cell widths, grapheme clusters and escape-sequence stripping.
#include "text/display_width.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/unicode_properties.hpp"

namespace {

TEST(EscapeSequencesTest, RemovesEveryMatchOfThePattern) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  constexpr Case kCases[] = {
      {"\x1b[1;38;2;214;93;14mtitle\x1b[0m", "title"},
      {"\x1b[97m\x1b[0m", ""},
      {"\x1b]0;title\x07rest", "rest"},
      {"\x1b]0;window title\x07rest", ";window title\x07rest"},  // a space ends the BEL form
      {"\x1b]11;rgb\x07", ""},
      {"\xc2\x9b" "31mX", "X"},        // CSI as one code point
      {"\x1b[?25lhidden", "hidden"},
      {"\x1b(Bx", "x"},
      {"\x1b#8x", "x"},
      {"\x1b[12345m", "m"},            // at most four digits before the final character
      {"\x1b[1;2;3;4Hx", "x"},
      {"\x1bx", "\x1bx"},              // x ends no sequence
      {"\x1b[", "\x1b["},
      {"no escapes", "no escapes"},
  };
  for (const Case& c : kCases) EXPECT_EQ(StripEscapeSequences(c.in), c.want) << c.in;
}

TEST(DisplayWidthTest, CountsCellsPerGraphemeCluster) {
  struct Case {
    std::string_view in;
    std::size_t normal;
    std::size_t east_asian;
  };
  constexpr Case kCases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"\xe6\xbc\xa2\xe5\xad\x97", 4, 4},                     // two CJK ideographs
      {"\xf0\x9f\x91\xbb Non-Existing Account", 23, 23},       // wide emoji
      {"e\xcc\x81", 1, 1},                                     // e + combining acute
      {"\xcc\x81", 0, 0},                                      // lone combining mark
      {"\xe2\x80\xa6", 1, 2},                                  // … is Ambiguous
      {"\xe2\x94\x80", 1, 2},                                  // ─ is Ambiguous
      {"\xc3\xa9", 1, 2},                                      // é is Ambiguous
      {"\xef\xbd\xb1", 1, 1},                                  // halfwidth katakana
      {"\xef\xbc\xa1", 2, 2},                                  // fullwidth A
      {"\x01\x7f\xc2\xad", 0, 0},                              // controls, soft hyphen
      {"a\xe2\x80\x8b" "b", 2, 2},                             // zero width space
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", 2, 2},  // ZWJ sequence, one cluster
      {"\xff", 1, 2},                                          // invalid: U+FFFD, Ambiguous
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(DisplayWidth(c.in, WidthMode::Normal), c.normal) << c.in;
    EXPECT_EQ(DisplayWidth(c.in, WidthMode::EastAsian), c.east_asian) << c.in;
  }
}

TEST(DisplayWidthTest, VisibleWidthIgnoresEscapeSequencesInTheProcessMode) {
  SetWidthMode(WidthMode::EastAsian);
  EXPECT_EQ(VisibleWidth("\x1b[38;5;96m\xe2\x80\xa6\x1b[0m"), 2u);
  SetWidthMode(WidthMode::Normal);
  EXPECT_EQ(VisibleWidth("\x1b[38;5;96m\xe2\x80\xa6\x1b[0m"), 1u);
}

// Most texts take a quick way past the Unicode machinery; it must agree with the full way, and
// texts whose code points can join into one grapheme cluster, or that are not valid UTF-8,
// must take the full way.
TEST(DisplayWidthTest, QuickWidthAgreesWithTheFullCalculation) {
  std::string printable;
  for (char c = 0x20; c < 0x7F; ++c) printable += c;
  struct Case {
    std::string_view text;
    bool quick;
  };
  const Case kCases[] = {
      {printable, true},
      {"", true},
      {"tab\there\r\n", true},
      {"del\x7f \x01", true},
      {"\x1b[1mbold\x1b[0m", true},
      {"\x1b[38;2;143;63;113m\xf0\x9f\x91\xbb Non-Existing Account\x1b[0m", true},
      {"caf\xc3\xa9 \xe2\x80\xa6 \xe2\x94\x80", true},  // Ambiguous: 1 or 2 cells by mode
      {"\xe4\xb8\xad\xe6\x96\x87 \xef\xbc\xa1", true},  // wide and fullwidth
      {"\x1b]0;title\x07rest \x1b]0;window title\x07", true},
      {"\xc2\x9b" "31mX \x1b(B \x1b#8 \x1b[?25l", true},
      // Numbers of more than four digits, or without a final character, give digits back.
      {"\x1b[12345m \x1b[1;2;3;4Hx \x1b[1;23;x \x1b[1;;x \x1b[12;34567", true},
      {"\x1bx \x1b[ \x1b", true},
      {"e\xcc\x81", false},                                      // combining mark
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", false},  // zero width joiner
      {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", false},                // two regional indicators
      {"\xe1\x84\x80\xe1\x85\xa1", false},                        // Hangul jamo
      {"\xea\xb0\x80", false},  // a Hangul syllable, which a following jamo joins
      {"\xef\xbd\xb1\xef\xbe\x9e", false},  // halfwidth katakana with its voiced mark
      {"a\xff", false},                          // not UTF-8
  };
  for (WidthMode mode : {WidthMode::Normal, WidthMode::EastAsian}) {
    SetWidthMode(mode);
    for (const Case& c : kCases) {
      const std::size_t full = DisplayWidth(StripEscapeSequences(c.text), mode);
      const std::optional<std::size_t> quick = QuickVisibleWidth(c.text, mode);
      EXPECT_EQ(quick.has_value(), c.quick) << c.text;
      if (quick) {
        EXPECT_EQ(*quick, full) << c.text;
      }
      EXPECT_EQ(VisibleWidth(c.text), full) << c.text;
    }
  }
  SetWidthMode(WidthMode::Normal);
  EXPECT_EQ(VisibleWidth(printable), printable.size());
}

}  // namespace
