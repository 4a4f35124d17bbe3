// Runs the real binary on a pseudo-terminal against a scripted server that answers slowly: a
// lookup of more than a second shows its progress line on standard error's terminal and erases
// it before the report or the fatal line, which stay byte for byte what they are without it;
// nothing shows when standard error is a pipe or TERM does not name a known terminal.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/environment_table.hpp"
#include "support/hostile_runs.hpp"
#include "support/pseudo_terminal.hpp"

namespace {

using namespace hostiletest;

// The group search takes 1.8 seconds and finds adm, which lists bob; every account search then
// takes 0.7 seconds and finds bob. `group_answer` replaces the group, as with a failure.
json SlowScenario(const Actions& group_answer = {GroupEntry("adm", {"bob"}), Done()}) {
  Actions first = {{{"op", "sleep"}, {"ms", 1800}}};
  first.insert(first.end(), group_answer.begin(), group_answer.end());
  return Scenario(first, {{{"op", "sleep"}, {"ms", 700}}, AccountEntry("bob", "Bob"), Done()});
}

// The progress updates at the start of a terminal's output, and what follows their erase.
struct Screen {
  std::vector<std::string> updates;
  bool erased = false;
  std::string rest;
};

Screen SplitProgress(std::string_view out) {
  Screen screen;
  while (out.starts_with('\r')) {
    const std::size_t end = out.find("\x1b[K");
    if (end == std::string_view::npos) break;
    const std::string text(out.substr(1, end - 1));
    out.remove_prefix(end + 3);
    if (text.empty()) {
      screen.erased = true;
      break;
    }
    screen.updates.push_back(text);
  }
  screen.rest = std::string(out);
  return screen;
}

struct Run {
  std::vector<std::string> args;
  testsupport::Environment terminal_env;
  bool stderr_on_terminal = true;
  int signal = 0;  // sent once the first progress update has shown
  unsigned short resize_columns = 0;  // the window's width from the first update on
};

testsupport::TerminalResult RunSlowly(const testsupport::HostileServer& server, const Run& r) {
  static const testsupport::TempDir home;
  testsupport::TerminalRun run;
  run.args = r.args;
  run.env = HostileEnvironment(server, home.path());
  run.env.insert(r.terminal_env.begin(), r.terminal_env.end());
  run.stderr_on_terminal = r.stderr_on_terminal;
  run.signal = r.signal;
  run.columns = 80;
  run.resize_columns = r.resize_columns;
  run.trigger = "\rSearching for groups: 1 s\x1b[K";
  run.timeout_seconds = 30;
  return testsupport::RunZelkOnTerminal(run);
}

// Each update is a whole line of fixed words and numbers; the first comes while the group
// search still waits (only the ticking thread can show it then), and the member lookup reaches
// its account search before the end.
void ExpectProgressShown(const Screen& screen, bool members, const std::string& name) {
  ASSERT_FALSE(screen.updates.empty()) << name;
  EXPECT_TRUE(screen.erased) << name;
  const std::regex kWords(
      "Searching for groups: [0-9]+ s|Resolving members: [0-9]+ of [0-9]+|"
      "Receiving member lists: [0-9]+ of [0-9]+ complete, [0-9]+ names");
  for (const std::string& update : screen.updates) {
    EXPECT_TRUE(std::regex_match(update, kWords)) << name << ": " << update;
  }
  EXPECT_EQ(screen.updates.front(), "Searching for groups: 1 s") << name;
  if (members) {
    EXPECT_NE(std::ranges::find(screen.updates, "Resolving members: 0 of 1"), screen.updates.end())
        << name;
  }
}

// The report on the terminal, in JSON and as a table, with standard error on the same terminal:
// the progress line comes and goes, and what stays is the report as it is without the line
// (TERM=dumb) and as it is with standard error piped. NO_COLOR does not hide the line.
TEST(ProgressLineEndToEndTest, LineComesAndGoesAndTheReportStaysTheSame) {
  const testsupport::HostileServer server(SlowScenario());
  const std::vector<std::string> kArgs[] = {{"members", "adm", "--json"},
                                            {"members", "adm"},
                                            {"groups", "bob", "--json"},
                                            {"groups", "bob"}};
  for (const auto& args : kArgs) {
    const std::string name = args[0] + " " + args[1] + (args.size() > 2 ? " --json" : "");
    const auto plain = RunSlowly(server, {args, {{"TERM", "dumb"}}});
    EXPECT_EQ(plain.status, 0) << name;
    if (args == kArgs[0]) {
      EXPECT_EQ(plain.out, kAdmWithBobJSON);
    }
    const auto piped = RunSlowly(server, {args, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, false});
    EXPECT_EQ(piped.out, plain.out) << name;
    EXPECT_EQ(piped.err, "") << name;
    const auto shown = RunSlowly(server, {args, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}});
    EXPECT_EQ(shown.status, 0) << name;
    const Screen screen = SplitProgress(shown.out);
    ExpectProgressShown(screen, args[0] == "members", name);
    EXPECT_EQ(screen.rest, plain.out) << name;
  }
}

// TERM=dumb, an empty or unset TERM: the line would print its escape sequence as text, so
// there is none; the terminal gets exactly the report.
TEST(ProgressLineEndToEndTest, NoLineWithoutAKnownTerminal) {
  const testsupport::HostileServer server(SlowScenario());
  const testsupport::Environment kCases[] = {
      {{"TERM", "dumb"}}, {{"TERM", "dumb"}, {"CLICOLOR_FORCE", "1"}}, {{"TERM", ""}}, {}};
  for (const auto& env : kCases) {
    const auto result = RunSlowly(server, {{"members", "adm", "--json"}, env});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kAdmWithBobJSON) << testsupport::Describe(env);
  }
}

// A lookup that fails after the line appeared: the line is erased and the fatal line starts
// at the left edge, as without the line.
TEST(ProgressLineEndToEndTest, FatalLineStartsOnACleanLine) {
  const testsupport::HostileServer server(SlowScenario({Done(4, "limit")}));
  const std::string kFatal =
      std::string(kMembersFailed) + "LDAP Result Code 4 \"Size Limit Exceeded\": limit\n";
  const auto plain = RunSlowly(server, {{"members", "adm"}, {{"TERM", "dumb"}}});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.out, kFatal);
  const auto shown = RunSlowly(server, {{"members", "adm"}, {{"TERM", "xterm-256color"}}});
  EXPECT_EQ(shown.status, 1);
  const Screen screen = SplitProgress(shown.out);
  ExpectProgressShown(screen, false, "failed lookup");
  EXPECT_EQ(screen.rest, kFatal);
}

// A signal that ends the process while the line shows: the line is erased first, so the
// shell's prompt starts on a clean row; the signal still ends the process as it would have.
TEST(ProgressLineEndToEndTest, EndingSignalErasesTheLine) {
  const testsupport::HostileServer server(SlowScenario());
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
    const auto result =
        RunSlowly(server, {{"members", "adm"}, {{"TERM", "xterm"}}, true, signal_number});
    EXPECT_EQ(result.out, "\rSearching for groups: 1 s\x1b[K\r\x1b[K") << signal_number;
    EXPECT_EQ(result.status, 128 + signal_number);
  }
}

// A window made narrower than the line while the lookup runs: every later update is cut to
// the new width less a column, so the line never wraps and its erase clears all of it.
TEST(ProgressLineEndToEndTest, LineFollowsAWindowMadeNarrower) {
  const testsupport::HostileServer server(
      Scenario({{{"op", "sleep"}, {"ms", 3500}}, GroupEntry("adm", {"bob"}), Done()},
               {{{"op", "sleep"}, {"ms", 700}}, AccountEntry("bob", "Bob"), Done()}));
  const auto result = RunSlowly(
      server, {{"members", "adm", "--json"}, {{"TERM", "xterm"}}, true, 0, 20});
  EXPECT_EQ(result.status, 0);
  const Screen screen = SplitProgress(result.out);
  ASSERT_GE(screen.updates.size(), 2u) << result.out;
  EXPECT_EQ(screen.updates[0], "Searching for groups: 1 s");
  EXPECT_EQ(screen.updates[1], "Searching for group");
  for (std::size_t i = 1; i < screen.updates.size(); ++i) {
    EXPECT_LE(screen.updates[i].size(), 19u) << screen.updates[i];
  }
  EXPECT_TRUE(screen.erased);
  EXPECT_EQ(screen.rest, kAdmWithBobJSON);
}

}  // namespace
