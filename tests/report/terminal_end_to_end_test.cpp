// Runs the table reports through the real binary on a pseudo-terminal: colour depth, the
// background query and its answers, the terminal modes afterwards, and the terminal width.
#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <vector>

#include "report/padding.hpp"
#include "report/report_directory.hpp"
#include "support/pseudo_terminal.hpp"

namespace {

using reporttest::kOldTime;
using testsupport::kBackgroundQuery;

constexpr std::string_view kCursorAtHome = "\x1b[1;1R";

std::string Styled(std::string_view parameters, std::string_view text) {
  return "\x1b[" + std::string(parameters) + "m" + std::string(text) + "\x1b[0m";
}

// `members lonely` in 256 colours, on a light or a dark background.
std::string LonelyIn256Colours(bool dark) {
  const std::string heading = dark ? "1;38;5;229" : "1;38;5;235";
  const std::string title = dark ? "1;38;5;166" : "1;38;5;130";
  const std::string notice = dark ? "38;5;245" : "38;5;244";
  return "\n"
         "👥 " + Styled(title, "lonely") + " (" + Styled(title, "") + ") " +
         Styled("1;38;5;39", "∑:0") + " 📅 " + Styled(title, kOldTime) + "\n\n" +
         Styled(heading, "Account   ") + Styled(heading, "Displayname   ") +
         Styled(heading, "E-Mail   ") + Styled(heading, "Last Modification   ") + "\n" +
         Styled(heading, "───────   ") + Styled(heading, "───────────   ") +
         Styled(heading, "──────   ") + Styled(heading, "─────────────────   ") + "\n" +
         Styled(notice, "") + Spaces(31) + "\n" +
         Styled(notice, "No members found in this group.") + "\n"
         "\n";
}

testsupport::TerminalResult RunOnTerminal(testsupport::TerminalRun run,
                                          const testsupport::Environment& extra) {
  static const testsupport::TempDir home;
  run.env = reporttest::ReportEnvironment(home);
  run.env.insert(extra.begin(), extra.end());
  return testsupport::RunZelkOnTerminal(run);
}

// On a terminal whose TERM promises 256 colours, the program asks for the background before its
// first styled text, with echo and canonical input off (an echoed answer would show in the
// output, and a canonical terminal would hold it back until the wait ends), and restores both
// afterwards. COLORFGBG always names the other variant, so only the answer can choose the one
// expected. The silent terminal costs the full 5-second wait for the first reply byte.
TEST(TerminalReportTest, BackgroundQueryChoosesTheVariant) {
  struct Case {
    std::string name;
    std::string answer;
    std::string colorfgbg;
    bool dark;
  };
  const Case kCases[] = {
      {"white, ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\" + std::string(kCursorAtHome), "15;0",
       false},
      {"white, BEL", "\x1b]11;rgb:ffff/ffff/ffff\a" + std::string(kCursorAtHome), "15;0", false},
      {"black", "\x1b]11;rgb:0000/0000/0000\x1b\\" + std::string(kCursorAtHome), "0;15", true},
      {"silent: COLORFGBG", "", "0;15", false},
  };
  for (const Case& c : kCases) {
    testsupport::TerminalRun run;
    run.args = {"members", "lonely"};
    run.answer = c.answer;
    const auto result =
        RunOnTerminal(run, {{"TERM", "xterm-256color"}, {"COLORFGBG", c.colorfgbg}});
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.out, std::string(kBackgroundQuery) + LonelyIn256Colours(c.dark)) << c.name;
    EXPECT_TRUE(result.echo) << c.name;
    EXPECT_TRUE(result.canonical) << c.name;
  }
}

// A signal that ends the program during the query (Ctrl-C, the quit key, a hang-up, kill, a
// user signal, a timer, a resource limit, a real-time signal) still gives the shell its echo
// and line editing back, and ends the program as that signal does.
TEST(TerminalReportTest, SignalDuringTheQueryRestoresTheModes) {
  const int kSignals[] = {SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1,  SIGUSR2,
                          SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,  SIGPWR,
                          SIGSTKFLT, SIGIO,     SIGSYS,  SIGTRAP, SIGRTMIN, SIGRTMAX};
  for (int signal_number : kSignals) {
    testsupport::TerminalRun run;
    run.args = {"members", "lonely"};
    run.signal = signal_number;
    const auto result = RunOnTerminal(run, {{"TERM", "xterm-256color"}});
    EXPECT_EQ(result.status, 128 + signal_number) << signal_number;
    EXPECT_EQ(result.out, kBackgroundQuery) << signal_number;
    EXPECT_EQ(result.err, "") << signal_number;
    EXPECT_TRUE(result.echo) << signal_number;
    EXPECT_TRUE(result.canonical) << signal_number;
  }
}

// A signal ignored since the program started (a job started with nohup) stays ignored during
// the query: the run waits out the silent terminal and prints its report.
TEST(TerminalReportTest, SignalIgnoredAtStartStaysIgnoredDuringTheQuery) {
  testsupport::TerminalRun run;
  run.args = {"members", "lonely"};
  run.ignored_signals = {SIGHUP, SIGUSR1};
  run.signal = SIGUSR1;
  const auto result = RunOnTerminal(run, {{"TERM", "xterm-256color"}, {"COLORFGBG", "0;15"}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, std::string(kBackgroundQuery) + LonelyIn256Colours(false));
  EXPECT_TRUE(result.echo);
  EXPECT_TRUE(result.canonical);
}

// A key typed ahead of the replies, or a reply too long to be one, breaks the exchange; its
// bytes are read and dropped and none are left for the shell. Without a colour from the
// answer, COLORFGBG (dark) decides.
TEST(TerminalReportTest, BrokenRepliesLeaveNothingForTheShell) {
  const std::string white = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
  struct Case {
    std::string answer;
    bool dark;
  };
  const Case kCases[] = {
      {"x" + white + std::string(kCursorAtHome), true},
      {"\x1b]11;rgb:" + std::string(40, 'f') + "\a" + std::string(kCursorAtHome), true},
      {white + "\x1b[" + std::string(40, '1') + "R", false},
  };
  for (const Case& c : kCases) {
    testsupport::TerminalRun run;
    run.args = {"members", "lonely"};
    run.answer = c.answer;
    const auto result = RunOnTerminal(run, {{"TERM", "xterm-256color"}, {"COLORFGBG", "15;0"}});
    EXPECT_EQ(result.status, 0) << c.answer;
    EXPECT_EQ(result.out, std::string(kBackgroundQuery) + LonelyIn256Colours(c.dark)) << c.answer;
    EXPECT_EQ(result.unread, "") << c.answer;
    EXPECT_TRUE(result.echo) << c.answer;
    EXPECT_TRUE(result.canonical) << c.answer;
  }
}

// Without colour the terminal is neither styled nor asked.
TEST(TerminalReportTest, NoSequencesWithoutColour) {
  const testsupport::Environment kCases[] = {
      {{"TERM", "dumb"}},
      {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}},
  };
  for (const auto& extra : kCases) {
    testsupport::TerminalRun run;
    run.args = {"members", "lonely"};
    const auto result = RunOnTerminal(run, extra);
    EXPECT_EQ(result.err, "") << extra.at("TERM");
    EXPECT_EQ(result.status, 0) << extra.at("TERM");
    EXPECT_EQ(result.out, reporttest::LonelyReport()) << extra.at("TERM");
  }
}

// The width comes from standard input: on the 100-column terminal a description may hold 37
// bytes (100 − 10 − 43 − 10); with standard input read from a file the width is 160, and the
// output, still on the terminal, is still coloured.
TEST(TerminalReportTest, WidthFollowsStandardInput) {
  testsupport::TempDir files;
  const std::string empty_input = files.WriteFile("input", "");
  const std::string heading = "1;38;5;235";
  const std::string time = std::string(kOldTime) + "   \n";
  struct Case {
    std::string name;
    std::string stdin_file;
    std::string want;
  };
  const Case kCases[] = {
      {"terminal", "",
       Styled(heading, "Group        ") + Styled(heading, "Description" + Spaces(29)) +
           Styled(heading, "Last Modification" + Spaces(29)) + "\n" +
           "cut-exact    " + std::string(36, 'a') + "…   " + time +
           "cut-inside   " + std::string(36, 'c') + "…   " + time +
           "cut-over     " + std::string(36, 'b') + "…   " + time},
      {"file", empty_input,
       Styled(heading, "Group        ") + Styled(heading, "Description" + Spaces(89)) +
           Styled(heading, "Last Modification" + Spaces(29)) + "\n" +
           reporttest::CutterRowsAtWidth160()},
  };
  for (const Case& c : kCases) {
    testsupport::TerminalRun run;
    run.args = {"groups", "cutter"};
    run.stdin_file = c.stdin_file;
    run.answer = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\" + std::string(kCursorAtHome);
    const auto result = RunOnTerminal(run, {{"TERM", "xterm-256color"}});
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.out, std::string(kBackgroundQuery) + c.want) << c.name;
  }
}

}  // namespace
