// The completion protocol and the completion command, run on the small tree.
#include "cli/completion.hpp"

#include <gtest/gtest.h>

#include "demo_app.hpp"

namespace {

using clitest::RunDemo;

// A completion request prints its candidates, runs no action and ends with status 0, even when the
// words before the marker are wrong.
TEST(CompletionTest, PrintsCandidatesForTheWordAfterTheDeepestCommand) {
  struct Case {
    std::vector<std::string> args;  // before the marker
    std::string shell;
    std::string want;
  };
  // A SHELL of "zsh", with or without a path, adds ":usage" to each name. In "-n x e a --up", x is
  // taken as the value of -n and the alias e leads to echo, whose --upper matches. Unknown options
  // or words fall back to the root's commands.
  const Case kCases[] = {
      {{}, "/bin/bash", "echo\nfail\nhelp\n"},
      {{},
       "/usr/bin/zsh",
       "echo:Echoes its arguments\nfail:Always fails\n"
       "help:Shows a list of commands or help for one command\n"},
      {{"-"}, "", "--name\n--count\n--loud\n--help\n--version\n"},
      {{"--c"}, "", "--count\n"},
      {{"-n"}, "", "--name\n"},
      {{"--name"}, "", ""},
      {{"echo", "-"}, "bash", "--upper\n--help\n"},
      {{"echo", "-"}, "zsh", "--upper:Shout the words\n--help:show help\n"},
      {{"-n", "x", "e", "a", "--up"}, "", "--upper\n"},
      {{"echo"}, "", "help\n"},
      {{"echo", "a"}, "", "help\n"},
      {{"--bogus", "echo"}, "", "echo\nfail\nhelp\n"},
      {{"nope"}, "", "echo\nfail\nhelp\n"},
      {{"completion"}, "", ""},
  };
  for (const auto& c : kCases) {
    auto args = c.args;
    args.emplace_back(cli::kCompletionMarker);
    // DEMO_COUNT is not a number on purpose: status 0 shows that completion does not fail on an
    // environment an ordinary run would reject.
    const auto run = RunDemo(args, {{"SHELL", c.shell}, {"DEMO_COUNT", "x"}});
    EXPECT_EQ(run.out, c.want) << testing::PrintToString(c.args) << " " << c.shell;
    EXPECT_EQ(run.outcome.status, 0) << testing::PrintToString(c.args);
    EXPECT_EQ(run.state.calls, std::vector<std::string>{}) << testing::PrintToString(c.args);
  }
}

// Behind "--" the marker is an ordinary word that echo receives. In front of other arguments it is
// parsed as an option, and an undefined one.
TEST(CompletionTest, MarkerCountsOnlyAsTheLastArgumentBeforeAnyDoubleDash) {
  const std::string marker(cli::kCompletionMarker);
  EXPECT_EQ(RunDemo({"echo", "--", marker}).state.calls,
            std::vector<std::string>{"echo[" + marker + "]"});
  EXPECT_EQ(RunDemo({marker, "echo"}).outcome.diagnostic,
            "flag provided but not defined: -generate-shell-completion");
}

TEST(CompletionTest, CompletionCommandWritesAScriptForEachShell) {
  for (const std::string shell : {"bash", "fish", "pwsh", "zsh"}) {
    const auto run = RunDemo({"completion", shell});
    EXPECT_EQ(run.outcome.status, 0) << shell;
    EXPECT_NE(run.out.find("demo"), std::string::npos) << shell;
    EXPECT_NE(run.out.find("--generate-shell-completion"), std::string::npos) << shell;
  }
  // The completion command can be run but is not offered as a candidate.
  EXPECT_EQ(RunDemo({"--generate-shell-completion"}).out.find("completion"), std::string::npos);
}

}  // namespace
