// Tests the style parameters at every depth and background, and line-by-line rendering.
#include "report/style.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "text/display_width.hpp"

namespace {

TEST(StyleTest, ParametersPerDepthAndBackground) {
  struct Case {
    const Style* style;
    std::string_view name;
    // With 16 colours one value serves both backgrounds, so that depth has a single column,
    // checked against light and dark alike.
    std::string_view true_light, true_dark, ansi256_light, ansi256_dark, ansi16;
  };
  // A leading "1;" is bold, "38;2;r;g;b" a true colour foreground, "38;5;n" an entry of the
  // 256-colour palette, and 30 to 37 or 90 to 97 one of the 16 basic colours. The variants are
  // chosen per depth: GroupTitleStyle has the same true colour on both backgrounds but 130 or 166
  // in the palette.
  const Case kCases[] = {
      {&TableHeaderStyle, "TableHeaderStyle", "1;38;2;40;40;40", "1;38;2;251;241;199",
       "1;38;5;235", "1;38;5;229", "1;97"},
      {&GroupTitleStyle, "GroupTitleStyle", "1;38;2;214;93;14", "1;38;2;214;93;14", "1;38;5;130",
       "1;38;5;166", "1;31"},
      {&MemberCountStyle, "MemberCountStyle", "1;38;2;75;159;224", "1;38;2;75;159;224",
       "1;38;5;39", "1;38;5;39", "1;96"},
      {&NoticeStyle, "NoticeStyle", "38;2;146;131;116", "38;2;146;131;116", "38;5;244",
       "38;5;245", "90"},
      {&MissingAccountStyle, "MissingAccountStyle", "38;2;143;63;113", "38;2;211;134;155",
       "38;5;96", "38;5;175", "95"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(StyleParameters(*c.style, ColorDepth::TrueColor, false), c.true_light) << c.name;
    EXPECT_EQ(StyleParameters(*c.style, ColorDepth::TrueColor, true), c.true_dark) << c.name;
    EXPECT_EQ(StyleParameters(*c.style, ColorDepth::ANSI256, false), c.ansi256_light) << c.name;
    EXPECT_EQ(StyleParameters(*c.style, ColorDepth::ANSI256, true), c.ansi256_dark) << c.name;
    EXPECT_EQ(StyleParameters(*c.style, ColorDepth::ANSI16, false), c.ansi16) << c.name;
    EXPECT_EQ(StyleParameters(*c.style, ColorDepth::ANSI16, true), c.ansi16) << c.name;
    // Without colour the parameters are empty, which is how a style yields plain text.
    EXPECT_EQ(StyleParameters(*c.style, ColorDepth::None, true), "") << c.name;
  }
}

TEST(StyleTest, RendersEachLineInItsOwnSpanAndPadsShorterLines) {
  struct Case {
    std::string_view in;
    ColorDepth depth;
    std::string_view want;
  };
  // Lines are padded to the widest one, and the padding follows the reset, outside the styled
  // span: "long line" takes nine cells, so "x" gets eight spaces. An empty line still gets its own
  // span, and a trailing newline opens one more line, which is padded too. A carriage return is
  // dropped only before a newline.
  constexpr Case kCases[] = {
      {"", ColorDepth::TrueColor, "\x1b[1;38;2;214;93;14m\x1b[0m"},
      {"title", ColorDepth::ANSI16, "\x1b[1;31mtitle\x1b[0m"},
      {"a\tb", ColorDepth::None, "a    b"},
      {"a\tb", ColorDepth::ANSI16, "\x1b[1;31ma    b\x1b[0m"},
      {"one\r\ntwo", ColorDepth::None, "one\ntwo"},
      {"lone\rcr", ColorDepth::None, "lone\rcr"},
      {"long line\nx", ColorDepth::None, "long line\nx        "},
      {"long line\nx", ColorDepth::ANSI16,
       "\x1b[1;31mlong line\x1b[0m\n\x1b[1;31mx\x1b[0m        "},
      {"a\n\nabc", ColorDepth::ANSI16,
       "\x1b[1;31ma\x1b[0m  \n\x1b[1;31m\x1b[0m   \n\x1b[1;31mabc\x1b[0m"},
      {"\xe6\xbc\xa2\nab\n", ColorDepth::None, "\xe6\xbc\xa2\nab\n  "},  // padding in cells
      {"x\n\t", ColorDepth::None, "x   \n    "},                          // tab counted as four
  };
  // Padding is measured in the current width mode, so it is set here rather than taken from
  // whatever ran before.
  SetWidthMode(WidthMode::Normal);
  for (const Case& c : kCases) {
    EXPECT_EQ(RenderStyled(GroupTitleStyle, c.in, c.depth, true), c.want) << c.in;
  }
}

TEST(StyleTest, PaddingCountsAmbiguousCharactersInEastAsianMode) {
  SetWidthMode(WidthMode::EastAsian);
  // The ellipsis is of ambiguous width: two cells in East Asian mode, leaving one space to reach
  // the three of "abc", and one cell in normal mode, leaving two.
  EXPECT_EQ(RenderStyled(NoticeStyle, "\xe2\x80\xa6\nabc", ColorDepth::None, true),
            "\xe2\x80\xa6 \nabc");
  // This also puts the normal mode back for tests that run later in the same process.
  SetWidthMode(WidthMode::Normal);
  EXPECT_EQ(RenderStyled(NoticeStyle, "\xe2\x80\xa6\nabc", ColorDepth::None, true),
            "\xe2\x80\xa6  \nabc");
}

}  // namespace
