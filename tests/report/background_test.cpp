// Tests the background decision: the terminal query and its replies, COLORFGBG and lightness.
#include "report/background.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/background_query.hpp"
#include "report/fake_terminal.hpp"
#include "support/environment_table.hpp"

namespace {

using testsupport::Lookup;
using testsupport::Variables;

// Tests the dark-or-light decision from its parts upwards: lightness and palette arithmetic,
// COLORFGBG, reading and parsing single replies, then the whole exchange and the final choice. The
// exchange sends a colour query followed by a cursor report request, so the report marks where the
// terminal's answers end. FakeTerminal scripts those answers and records what was written, left
// unread and restored. The tests therefore check the bytes consumed as well as the colour
// returned.
constexpr std::string_view kWhiteReply = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
constexpr std::string_view kCursorReport = "\x1b[24;80R";

TEST(BackgroundTest, LightnessBelowOneHalfIsDark) {
  for (int index = 0; index < 16; ++index) {
    EXPECT_EQ(IsDark(PaletteColor(index)), index <= 6) << index;
  }
  // Taking lightness as the mean of the largest and smallest component, 127 throughout gives 127 /
  // 255, just under one half. (128 + 127) / 2 is 127.5, exactly one half of 255, and that already
  // counts as light.
  EXPECT_TRUE(IsDark({127, 127, 127}));
  EXPECT_FALSE(IsDark({128, 127, 127}));
}

TEST(BackgroundTest, PaletteHasTheCubeAndTheGreys) {
  EXPECT_EQ(PaletteColor(7), (RGB{192, 192, 192}));
  EXPECT_EQ(PaletteColor(16), (RGB{0, 0, 0}));
  // The index is 65. Cube steps 1, 2 and 5 stand for 95, 135 and 255, so the steps are not evenly
  // spaced from zero.
  EXPECT_EQ(PaletteColor(16 + 36 * 1 + 6 * 2 + 5), (RGB{95, 135, 255}));
  EXPECT_EQ(PaletteColor(231), (RGB{255, 255, 255}));
  // The greys start at 8 and rise by 10 per index, so 255, the 23rd step after 232, gives 8 + 230
  // = 238.
  EXPECT_EQ(PaletteColor(232), (RGB{8, 8, 8}));
  EXPECT_EQ(PaletteColor(255), (RGB{238, 238, 238}));
}

TEST(BackgroundTest, ColorFromFGBGUsesTheLastField) {
  struct Case {
    std::string_view in;
    std::optional<RGB> want;
  };
  // A value without a semicolon has no background field, so "15" alone gives nothing. The last
  // field must be a decimal index from 0 to 255; the 20-digit number must be refused, not wrapped
  // into that range. Index 244 is 12 steps up the greys: 8 + 12 * 10 = 128.
  const Case kCases[] = {
      {"15;0", RGB{0, 0, 0}},
      {"0;15", RGB{255, 255, 255}},
      {"0;default;7", RGB{192, 192, 192}},
      {"0;244", RGB{128, 128, 128}},
      {"15", std::nullopt},
      {"", std::nullopt},
      {"0;", std::nullopt},
      {"0;256", std::nullopt},
      {"0;-1", std::nullopt},
      {"0;default", std::nullopt},
      {"0;0015", RGB{255, 255, 255}},  // leading zeros
      {"0;0256", std::nullopt},
      {"0;99999999999999999999", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(ColorFromFGBG(c.in), c.want) << c.in;
}

TEST(BackgroundQueryTest, ReadsRepliesOfBothKinds) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> want;
    std::string_view left;  // what stays unread
  };
  // The second byte selects the ending: a reply opened with "]" runs to BEL or to ESC and a
  // backslash, one opened with "[" runs to "R". A wrong first byte is consumed alone, which is why
  // the sequence after "x" stays unread. A usual colour reply takes 24 bytes with BEL and 25 with
  // the two-byte ending, within the limit of 26.
  const Case kCases[] = {
      {"\x1b]11;rgb:0000/0000/0000\x07rest", "\x1b]11;rgb:0000/0000/0000\x07", "rest"},
      {"\x1b]11;rgb:0000/0000/0000\x1b\\rest", "\x1b]11;rgb:0000/0000/0000\x1b\\", "rest"},
      {"\x1b[24;80Rrest", "\x1b[24;80R", "rest"},
      {"\x1b]11;rgb:0000/0000/0000\x1bx", std::nullopt, ""},  // ESC not followed by "\"
      {"x\x1b[1;1R", std::nullopt, "\x1b[1;1R"},              // no ESC at the start
      {"\x1bO", std::nullopt, ""},                            // wrong second byte
      // Longer than 26 bytes: read up to its end and dropped.
      {"\x1b]11;rgb:00000000/00000000/00\x07rest", std::nullopt, "rest"},
      {"\x1b]11;rgb:00000000/00000000/0\x1b\\rest", std::nullopt, "rest"},
      {"\x1b[123456789012345678901234;1Rrest", std::nullopt, "rest"},
      {"\x1b[123456789012345678901;1Rrest", "\x1b[123456789012345678901;1R", "rest"},  // 26 bytes
      {"\x1b]11;rgb:00000000/00000000/00", std::nullopt, ""},  // times out while dropping
      {"\x1b[1;1", std::nullopt, ""},                          // times out inside
      {"", std::nullopt, ""},                                  // times out at once
  };
  for (const Case& c : kCases) {
    FakeTerminal terminal{std::string(c.input)};
    EXPECT_EQ(ReadTerminalReply(terminal), c.want) << c.input;
    EXPECT_EQ(terminal.unread(), c.left) << c.input;
    // The 5000 ms are granted anew for each byte, not once for the whole reply.
    EXPECT_TRUE(std::ranges::all_of(terminal.timeouts(), [](int t) { return t == 5000; }));
  }
}

TEST(BackgroundQueryTest, ParsesOnlyWellFormedColorReplies) {
  struct Case {
    std::string_view reply;
    std::optional<RGB> want;
  };
  // The expected components equal the first two hexadecimal digits of each part: 1e, 2a and 3C are
  // 30, 42 and 60. Nine bytes of prefix, 14 of colour and one of BEL make 24; the uneven parts of
  // 5, 5 and 2 digits also reach 24 and pass, while the 26-byte reply does not. A lone ESC is
  // accepted as the ending.
  const Case kCases[] = {
      {"\x1b]11;rgb:ffff/ffff/ffff\x07", RGB{255, 255, 255}},
      {"\x1b]11;rgb:1e1e/2a2b/3C3D\x1b\\", RGB{30, 42, 60}},
      {"\x1b]11;rgb:1e1e/2a2b/3c3d\x1b", RGB{30, 42, 60}},
      {"\x1b]11;rgb:ff/ff/ff\x07", std::nullopt},               // too short
      {"\x1b]11;rgb:fffff/ffff/ffff\x1b\\", std::nullopt},      // too long
      {"\x1b]10;rgb:ffff/ffff/ffff\x07", std::nullopt},         // foreground, not background
      {"\x1b]11;rgb:ffff/ffff/fffg\x07", std::nullopt},         // not hexadecimal
      {"\x1b]11;rgb:ffff/ffff:ffff\x07", std::nullopt},         // two components
      {"\x1b]11;rgb:fffff/fffff/ff\x07", RGB{255, 255, 255}},    // 24 bytes, uneven parts
      {"\x1b]11;rgb:ffff/ffff/ffffff", std::nullopt},           // no terminator
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseBackgroundReply(c.reply), c.want) << c.reply;
}

TEST(BackgroundQueryTest, AsksOnceAndRestoresTheModes) {
  FakeTerminal terminal{std::string(kWhiteReply) + std::string(kCursorReport) + "typed"};
  EXPECT_EQ(QueryBackgroundColor(terminal), (RGB{255, 255, 255}));
  // The order matters: a terminal that ignores the colour query still answers the cursor request,
  // so the reader learns that no colour will come without waiting for a timeout.
  EXPECT_EQ(terminal.written(), "\x1b]11;?\x1b\\\x1b[6n");
  EXPECT_EQ(terminal.unread(), "typed");  // the cursor report is read, nothing more
  EXPECT_FALSE(terminal.in_query_mode());
  EXPECT_EQ(terminal.restores(), 1);
}

// Whatever breaks the exchange, its remaining bytes are read and dropped through the cursor
// report, so neither a key typed ahead nor a piece of a reply reaches the shell; what comes
// after the exchange stays.
TEST(BackgroundQueryTest, DropsTheRestOfABrokenExchange) {
  const std::string white(kWhiteReply), cursor(kCursorReport);
  struct Case {
    std::string input;
    std::optional<RGB> want;
  };
  // In the first three rows the first reply read is not a usable colour, so the result is empty
  // although white may follow. In the last two the colour was complete before the disturbance, so
  // it is kept.
  const Case kCases[] = {
      {"x" + white + cursor, std::nullopt},                                  // typed ahead
      {"\x1bO" + white + cursor, std::nullopt},                              // a key's sequence
      {"\x1b]11;rgb:" + std::string(40, '0') + "\x07" + cursor, std::nullopt},  // too long
      {white + "x" + cursor, RGB{255, 255, 255}},                           // typed in between
      {white + "\x1b[" + std::string(30, '1') + "R", RGB{255, 255, 255}},    // long report
  };
  for (const Case& c : kCases) {
    FakeTerminal terminal{c.input + "later"};
    EXPECT_EQ(QueryBackgroundColor(terminal), c.want) << c.input;
    EXPECT_EQ(terminal.unread(), "later") << c.input;
    EXPECT_EQ(terminal.restores(), 1) << c.input;
  }
}

TEST(BackgroundQueryTest, FailsWhenOnlyTheCursorReportComes) {
  // The first reply is already the end of the exchange.
  FakeTerminal terminal{std::string(kCursorReport)};
  EXPECT_EQ(QueryBackgroundColor(terminal), std::nullopt);
  EXPECT_EQ(terminal.unread(), "");
  EXPECT_EQ(terminal.restores(), 1);
}

TEST(BackgroundQueryTest, DoesNotAskWhenTheModesCannotBeSet) {
  // The last argument makes EnterQueryMode return false. White is scripted all the same, so a
  // query sent regardless would show up in the result.
  FakeTerminal terminal{std::string(kWhiteReply), true, false};
  EXPECT_EQ(QueryBackgroundColor(terminal), std::nullopt);
  EXPECT_EQ(terminal.written(), "");
}

TEST(BackgroundTest, DecidesFromTheTerminalThenColorFGBGThenBlack) {
  const std::string black_reply = "\x1b]11;rgb:0000/0000/0000\x07" + std::string(kCursorReport);
  struct Case {
    std::string_view name;
    Variables env;
    bool stdout_is_terminal;
    std::string input;
    bool foreground;
    bool want_dark;
    bool want_asked;
  };
  // Piped output is dark at once, even with a light COLORFGBG. The screen, tmux and dumb rows skip
  // the query but still consult COLORFGBG, so "screen" comes out light. An empty input makes the
  // first read time out, which leads to the same fallback and, without the variable, to dark.
  const Case kCases[] = {
      {"piped", {{"COLORFGBG", "0;15"}}, false, std::string(kWhiteReply), true, true, false},
      {"light answer", {{"TERM", "xterm"}}, true, std::string(kWhiteReply), true, false, true},
      {"dark answer", {{"COLORFGBG", "0;15"}}, true, black_reply, true, true, true},
      {"no answer, fgbg dark", {{"COLORFGBG", "15;0"}}, true, "", true, true, true},
      {"no answer, fgbg light", {{"COLORFGBG", "0;15"}}, true, "", true, false, true},
      {"no answer, nothing", {}, true, "", true, true, true},
      {"screen", {{"TERM", "screen-256color"}, {"COLORFGBG", "0;15"}}, true,
       std::string(kWhiteReply), true, false, false},
      {"tmux", {{"TERM", "tmux-256color"}}, true, std::string(kWhiteReply), true, true, false},
      {"dumb", {{"TERM", "dumb"}}, true, std::string(kWhiteReply), true, true, false},
      {"background job", {{"TERM", "xterm"}}, true, std::string(kWhiteReply), false, true, false},
  };
  for (const Case& c : kCases) {
    FakeTerminal terminal{c.input, c.foreground};
    EXPECT_EQ(DecideDarkBackground(Lookup(c.env), c.stdout_is_terminal, terminal), c.want_dark)
        << c.name;
    // Any byte written counts as having asked, so the rows that must not ask require complete
    // silence.
    EXPECT_EQ(!terminal.written().empty(), c.want_asked) << c.name;
  }
}

}  // namespace
