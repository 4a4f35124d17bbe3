// Tests the progress line of long lookups with a fake terminal and made-up instants: when it
// appears, how often it changes, its words, its erasure, and when it is wanted at all.
#include "app/progress_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "report/fake_terminal.hpp"
#include "support/environment_table.hpp"

namespace {

using std::chrono::milliseconds;
using Stage = ProgressState::Stage;

const ProgressLine::TimePoint kStart{std::chrono::hours(1)};

std::string Line(const std::string& text) { return "\r" + text + "\x1b[K"; }
constexpr std::string_view kErase = "\r\x1b[K";

// A line on a fake terminal; `terminal` stays readable while the line owns it.
struct FakeLine {
  explicit FakeLine(bool foreground = true, std::optional<int> width = std::nullopt)
      : columns(width) {
    auto owned = std::make_unique<FakeTerminal>("", foreground);
    terminal = owned.get();
    line = std::make_unique<ProgressLine>(std::move(owned), [this] { return columns; }, kStart);
  }
  FakeTerminal* terminal;
  std::optional<int> columns;  // the window's width, which a test may change between ticks
  std::unique_ptr<ProgressLine> line;
};

// One step of a lookup as the line sees it: what the lookup reports, or a tick at a moment
// after the start, with the bytes that step must add to the terminal.
struct Resolved {
  std::size_t done, total;
};
struct Ranges {
  std::size_t done, total, names;
};
struct TickAt {
  int ms;
};
struct EraseNow {};
struct Step {
  std::variant<Resolved, Ranges, TickAt, EraseNow> what;
  std::string written;
};

void Play(ProgressLine& line, FakeTerminal& terminal, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::size_t before = terminal.written().size();
    std::visit(
        [&](const auto& what) {
          using T = std::decay_t<decltype(what)>;
          if constexpr (std::is_same_v<T, Resolved>) line.MembersResolved(what.done, what.total);
          if constexpr (std::is_same_v<T, Ranges>) {
            line.MemberRangesReceived(what.done, what.total, what.names);
          }
          if constexpr (std::is_same_v<T, TickAt>) line.Tick(kStart + milliseconds(what.ms));
          if constexpr (std::is_same_v<T, EraseNow>) line.Erase();
        },
        steps[i].what);
    EXPECT_EQ(terminal.written().substr(before), steps[i].written) << "step " << i;
  }
}

// Nothing in the first second; then one update per quarter second at most, only when the words
// change; one erase at the end, after which nothing more is written.
TEST(ProgressLineTest, AppearsAfterASecondAndChangesAtMostFourTimesASecond) {
  FakeLine fake;
  Play(*fake.line, *fake.terminal,
       {
           {TickAt{0}, ""},
           {TickAt{999}, ""},
           {TickAt{1000}, Line("Searching for groups: 1 s")},
           {TickAt{1200}, ""},
           {TickAt{1999}, ""},  // a quarter second on, but the same words
           {TickAt{2000}, Line("Searching for groups: 2 s")},
           {Ranges{0, 3, 1500}, ""},
           {TickAt{2100}, ""},  // too soon after the last update
           {TickAt{2250}, Line("Receiving member lists: 0 of 3 complete, 1500 names")},
           {Ranges{3, 3, 4500}, ""},
           {Resolved{0, 4500}, ""},
           {Resolved{100, 4500}, ""},
           {TickAt{2500}, Line("Resolving members: 100 of 4500")},
           {Resolved{4500, 4500}, ""},
           {EraseNow{}, std::string(kErase)},
           {TickAt{5000}, ""},
           {EraseNow{}, ""},
       });
}

// A lookup that ends within its first second leaves the terminal untouched.
TEST(ProgressLineTest, ShortLookupWritesNothing) {
  FakeLine fake;
  Play(*fake.line, *fake.terminal,
       {{Resolved{1, 2}, ""}, {TickAt{500}, ""}, {Resolved{2, 2}, ""}, {EraseNow{}, ""}});
}

TEST(ProgressLineTest, Words) {
  struct Case {
    ProgressState state;
    int seconds;
    std::string want;
  };
  const Case kCases[] = {
      {{Stage::SearchingGroups, 0, 0, 0}, 1, "Searching for groups: 1 s"},
      {{Stage::SearchingGroups, 0, 0, 0}, 75, "Searching for groups: 75 s"},
      {{Stage::ReceivingRanges, 1, 2, 2000001}, 3,
       "Receiving member lists: 1 of 2 complete, 2000001 names"},
      {{Stage::ResolvingMembers, 0, 2000001}, 20, "Resolving members: 0 of 2000001"},
      {{Stage::ResolvingMembers, 50000, 50000}, 20, "Resolving members: 50000 of 50000"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ProgressText(c.state, std::chrono::milliseconds(c.seconds * 1000 + 999)), c.want);
  }
}

// On a narrow terminal the words are cut to one row less a column, so the line never wraps and
// the erase reaches all of it; an unknown or zero width cuts nothing.
TEST(ProgressLineTest, NarrowTerminalGetsTheLineCut) {
  struct Case {
    std::optional<int> columns;
    std::string want;
  };
  const Case kCases[] = {
      {12, Line("Resolving m")},
      {30, Line("Resolving members: 10 of 2000")},  // 29 characters
      {29, Line("Resolving members: 10 of 200")},
      {0, Line("Resolving members: 10 of 2000")},
      {std::nullopt, Line("Resolving members: 10 of 2000")},
  };
  for (const Case& c : kCases) {
    FakeLine fake(true, c.columns);
    fake.line->MembersResolved(10, 2000);
    fake.line->Tick(kStart + milliseconds(1000));
    EXPECT_EQ(fake.terminal->written(), c.want) << c.columns.value_or(-1);
  }
}

// A window made narrower or wider during the lookup: each update is cut to the width of that
// moment, and an unchanged text is written again when the width cuts it differently.
TEST(ProgressLineTest, WidthIsTakenAtEachUpdate) {
  FakeLine fake(true, 80);
  fake.line->MembersResolved(10, 2000);
  Play(*fake.line, *fake.terminal,
       {{TickAt{1000}, Line("Resolving members: 10 of 2000")}});
  fake.columns = 20;
  Play(*fake.line, *fake.terminal,
       {{TickAt{1100}, ""},  // within the interval of the last update
        {TickAt{1250}, Line("Resolving members: ")},
        {TickAt{1500}, ""}});
  fake.columns = 12;
  fake.line->MembersResolved(11, 2000);
  Play(*fake.line, *fake.terminal, {{TickAt{1750}, Line("Resolving m")}});
  fake.columns = 100;
  Play(*fake.line, *fake.terminal, {{TickAt{2000}, Line("Resolving members: 11 of 2000")}});
}

// A job in the background leaves the terminal alone: no line, and no erase.
TEST(ProgressLineTest, BackgroundJobWritesNothing) {
  FakeLine fake(false);
  Play(*fake.line, *fake.terminal, {{TickAt{1000}, ""}, {TickAt{3000}, ""}, {EraseNow{}, ""}});
}

// Without a terminal the line is never shown, and ticking it is harmless.
TEST(ProgressLineTest, WithoutTerminalNothingHappens) {
  ProgressLine line(nullptr, [] { return std::nullopt; }, kStart);
  line.StartTicking();
  line.MembersResolved(1, 2);
  line.Tick(kStart + milliseconds(5000));
  line.Erase();
}

// Only a terminal of a known type gets the line: CR and erase-to-end-of-line mean nothing to a
// dumb one or to an unknown one (TERM unset or empty), where they would be printed as they
// are. The colour switches do not matter, the line has no colour.
TEST(ProgressLineTest, WantedOnlyOnAKnownTerminal) {
  using testsupport::Variables;
  struct Case {
    Variables env;
    bool stderr_is_terminal;
    bool want;
  };
  const Case kCases[] = {
      {{{"TERM", "xterm-256color"}}, true, true},
      {{{"TERM", "linux"}}, true, true},
      {{{"TERM", "xterm"}, {"NO_COLOR", "1"}}, true, true},
      {{{"TERM", "vt100"}, {"CLICOLOR", "0"}}, true, true},
      {{{"TERM", "screen"}}, true, true},
      {{{"TERM", "xterm-256color"}}, false, false},
      {{{"TERM", "xterm"}, {"CLICOLOR_FORCE", "1"}}, false, false},
      {{{"TERM", "dumb"}}, true, false},
      {{{"TERM", "dumb-emacs"}}, true, false},
      {{{"TERM", ""}}, true, false},
      {{}, true, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ProgressLineWanted(testsupport::Lookup(c.env), c.stderr_is_terminal), c.want)
        << testsupport::Describe(c.env) << (c.stderr_is_terminal ? "on a terminal" : "piped");
  }
}

}  // namespace
