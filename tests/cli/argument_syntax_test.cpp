// Command-line syntax, value precedence and the order of actions, run on a small tree.
#include <gtest/gtest.h>

#include "demo_app.hpp"

namespace {

using clitest::RunDemo;

// Each case runs the whole tree and compares every option value and the recorded actions in one
// line, so an option that changes something it should not also fails the case.
TEST(ArgumentSyntaxTest, ReadsOptionsAndPositionalsByEveryRule) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  // DemoState starts with other values than these, so seeing them shows that the run stored the
  // defaults. The text ends at "calls=" for a case to append its actions.
  const std::string defaults = "name=world count=1 loud=0 upper=0 calls=";
  // A text option takes the next argument even if it looks like an option, so "--name --upper"
  // sets the name to "--upper". The split is at the first "=", which makes "--name=a=b" give
  // "a=b". "0x_1F" is 1*16 + 15 = 31. After an empty positional nothing more is parsed, so the
  // "--bogus" behind it is not reported.
  const Case kCases[] = {
      {{"echo", "a"}, defaults + "echo[a]"},
      {{"e", "a"}, defaults + "echo[a]"},
      {{"-n", "x", "echo"}, "name=x count=1 loud=0 upper=0 calls=echo[]"},
      {{"--n", "x", "echo"}, "name=x count=1 loud=0 upper=0 calls=echo[]"},
      {{"-name=x", "echo"}, "name=x count=1 loud=0 upper=0 calls=echo[]"},
      {{"--name=a=b", "echo"}, "name=a=b count=1 loud=0 upper=0 calls=echo[]"},
      {{"--name=", "echo"}, "name= count=1 loud=0 upper=0 calls=echo[]"},
      {{"--name", "", "echo"}, "name= count=1 loud=0 upper=0 calls=echo[]"},
      {{"echo", "--name", "--upper"}, "name=--upper count=1 loud=0 upper=0 calls=echo[]"},
      // Global options after the command word; the last value wins.
      {{"-n", "x", "echo", "-n", "y"}, "name=y count=1 loud=0 upper=0 calls=echo[]"},
      {{"--count=0x_1F", "echo"}, "name=world count=31 loud=0 upper=0 calls=echo[]"},
      // A boolean never takes the next argument; =false still runs its action.
      {{"echo", "--loud", "x"}, "name=world count=1 loud=1 upper=0 calls=loud,echo[x]"},
      {{"--loud=false", "echo"}, "name=world count=1 loud=0 upper=0 calls=loud,echo[]"},
      {{"echo", "a", "-u", "b"}, "name=world count=1 loud=0 upper=1 calls=upper,echo[a,b]"},
      // "--" and a dash followed by a non-letter end option parsing.
      {{"echo", "--", "--upper", "b"}, defaults + "echo[--upper,b]"},
      {{"echo", "-5", "--upper"}, defaults + "echo[-5,--upper]"},
      {{"echo", "-_x"}, defaults + "echo[-_x]"},
      // Positionals are trimmed; an empty or blank one ends the list; so does a lone "-".
      {{"echo", "  a  ", "\tb"}, defaults + "echo[a,b]"},
      {{"echo", "a", "", "b"}, defaults + "echo[a]"},
      {{"echo", "a", " \t", "--upper"}, defaults + "echo[a]"},
      {{"echo", "-", "b"}, defaults + "echo[-]"},
      {{"echo", "", "--bogus"}, defaults + "echo[]"},
      // The first positional names a subcommand only when it is the first one.
      {{"echo", "a", "help"}, defaults + "echo[a,help]"},
  };
  for (const auto& c : kCases) {
    const auto run = RunDemo(c.args);
    EXPECT_EQ(run.outcome.status, 0) << testing::PrintToString(c.args) << run.outcome.diagnostic;
    EXPECT_EQ(run.state.Summary(), c.want) << testing::PrintToString(c.args);
    // The echo action records its words without printing them, so any output here would be help or
    // a message that a successful run must not produce.
    EXPECT_EQ(run.out + run.err, "") << testing::PrintToString(c.args);
  }
}

// The in-process counterpart of the usage checks on the binary: here the returned diagnostic and
// the text written to the error stream can be checked separately.
TEST(ArgumentSyntaxTest, ReportsUsageProblemsWithRootHelpOnlyAtTheTopLevel) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
    // True when the bad option stands before the command word, which is when the root help is
    // expected.
    bool top_level;
  };
  // "-u" belongs to echo, so it is undefined in front of the command word. "---x" loses two dashes
  // and the message adds one to the remaining "-x", giving "--x". 18446744073709551616 is 2^64,
  // one more than a 64-bit unsigned number holds. A bad value is reported under the name as typed,
  // "-l" and not "-loud".
  const Case kCases[] = {
      {{"--bogus"}, "flag provided but not defined: -bogus", true},
      {{"--bogus=1", "echo"}, "flag provided but not defined: -bogus", true},
      {{"-u", "echo"}, "flag provided but not defined: -u", true},
      {{"echo", "-lu"}, "flag provided but not defined: -lu", false},
      {{"echo", "---x"}, "flag provided but not defined: --x", false},
      {{"echo", "--name"}, "flag needs an argument: --name", false},
      {{"echo", "-n"}, "flag needs an argument: -n", false},
      {{"--count", "abc", "echo"},
       R"(invalid value "abc" for flag -count: strconv.ParseUint: parsing "abc": invalid syntax)",
       true},
      {{"echo", "--count=18446744073709551616"},
       R"(invalid value "18446744073709551616" for flag -count: strconv.ParseUint: parsing "18446744073709551616": value out of range)",
       false},
      {{"-l=maybe"},
       R"(invalid value "maybe" for flag -l: strconv.ParseBool: parsing "maybe": invalid syntax)",
       true},
  };
  const std::string root_help = RunDemo({}).out;
  for (const auto& c : kCases) {
    const auto run = RunDemo(c.args);
    EXPECT_EQ(run.outcome.status, 1) << testing::PrintToString(c.args);
    EXPECT_EQ(run.outcome.diagnostic, c.problem) << testing::PrintToString(c.args);
    // The stream gets the prefixed line and the blank line. The bare problem travels in the
    // diagnostic, so printing it is left to the caller.
    EXPECT_EQ(run.err, "Incorrect Usage: " + c.problem + "\n\n") << testing::PrintToString(c.args);
    EXPECT_EQ(run.out, c.top_level ? root_help : "") << testing::PrintToString(c.args);
    EXPECT_EQ(run.state.calls, std::vector<std::string>{}) << testing::PrintToString(c.args);
  }
}

TEST(ValuePrecedenceTest, CommandLineBeatsEnvironmentWhichBeatsTheDefault) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string want;
  };
  // An empty variable counts as a value for text, so DEMO_NAME="" gives an empty name, but for a
  // number it leaves the default 1. "0b111" is binary for 7. "nonsense" does no harm in the last
  // case because --count was given and the variable is not needed.
  const Case kCases[] = {
      {{"echo"}, {{"DEMO_NAME", "env"}}, "name=env count=1"},
      {{"-n", "cli", "echo"}, {{"DEMO_NAME", "env"}}, "name=cli count=1"},
      {{"echo", "-n", "cli"}, {{"DEMO_NAME", "env"}}, "name=cli count=1"},
      {{"echo"}, {{"DEMO_NAME", ""}}, "name= count=1"},
      {{"echo"}, {{"DEMO_COUNT", "0b111"}}, "name=world count=7"},
      {{"echo"}, {{"DEMO_COUNT", ""}}, "name=world count=1"},
      {{"echo", "--count", "5"}, {{"DEMO_COUNT", "nonsense"}}, "name=world count=5"},
  };
  for (const auto& c : kCases) {
    const auto run = RunDemo(c.args, c.env);
    EXPECT_EQ(run.outcome.status, 0) << run.outcome.diagnostic;
    // Cutting the summary to the length of the expected text leaves loud, upper and calls out of
    // the comparison.
    EXPECT_EQ(run.state.Summary().substr(0, c.want.size()), c.want)
        << testing::PrintToString(c.args);
  }
}

// "--loud" stands first and is valid, yet its action must not run: environment values are settled
// before the first action, so a bad one leaves no side effects behind.
TEST(ValuePrecedenceTest, UnparsableNumberInTheEnvironmentEndsTheRunBeforeAnyAction) {
  const auto run = RunDemo({"--loud", "echo"}, {{"DEMO_COUNT", "x1"}});
  EXPECT_EQ(run.outcome.status, 1);
  EXPECT_EQ(
      run.outcome.diagnostic,
      R"(could not parse "x1" as uint value from environment variable "DEMO_COUNT" for flag count: strconv.ParseUint: parsing "x1": invalid syntax)");
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(run.state.calls, std::vector<std::string>{});
  // Help and version asked for before the command word do not read the environment.
  EXPECT_EQ(RunDemo({"--help"}, {{"DEMO_COUNT", "x1"}}).outcome.status, 0);
  EXPECT_EQ(RunDemo({"-v", "echo"}, {{"DEMO_COUNT", "x1"}}).outcome.status, 0);
  // Behind the command word, --help no longer comes before reading the environment, so the bad
  // count still ends the run with 1.
  EXPECT_EQ(RunDemo({"echo", "--help"}, {{"DEMO_COUNT", "x1"}}).outcome.status, 1);
}

// Actions follow the order on the command line, whether an option stands before or after the
// command word, and the command's own action comes last.
TEST(ActionOrderTest, GivenOptionsRunOnceEachInOrderBeforeTheCommand) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> calls;
  };
  // In the third case the option is given three times, twice as "-l" and once as "--loud=0", and
  // still leaves a single "loud", because an alias and its full name count as the same option.
  const Case kCases[] = {
      {{"--loud", "echo", "--upper"}, {"loud", "upper", "echo[]"}},
      {{"echo", "--upper", "--loud"}, {"upper", "loud", "echo[]"}},
      {{"-l", "echo", "-l", "--loud=0"}, {"loud", "echo[]"}},
      {{"--loud"}, {"loud"}},  // the root without a command shows its help
  };
  for (const auto& c : kCases) {
    const auto run = RunDemo(c.args);
    EXPECT_EQ(run.state.calls, c.calls) << testing::PrintToString(c.args);
  }
  EXPECT_EQ(RunDemo({"echo"}, {{"DEMO_NAME", "env"}}).state.calls,
            std::vector<std::string>{"echo[]"});
}

// Status 0 is success, 1 a failed action or bad usage, and 3 a word that names no command.
TEST(RunOutcomeTest, EndsWithTheStatusOfEachWayOut) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string diagnostic;
  };
  // "nope --bogus" ends with 1 and not 3, because the bad option is reported ahead of the unknown
  // word. "echo help fail" searches below echo, and fail is a sibling of echo, so it is not found
  // there.
  const Case kCases[] = {
      {{"fail"}, 1, "it failed"},
      {{"nope"}, 3, "No help topic for 'nope'"},
      {{"nope", "--bogus"}, 1, "flag provided but not defined: -bogus"},
      {{"help", "nope"}, 3, "No help topic for 'nope'"},
      {{"--help", "nope"}, 3, "No help topic for 'nope'"},
      {{"echo", "help", "fail"}, 3, "No help topic for 'fail'"},
      {{"-5"}, 3, "No help topic for '-5'"},
      {{"completion"},
       1,
       "no shell provided for completion command. available shells are [bash fish pwsh zsh]"},
      {{"completion", "tcsh"}, 1, "unknown shell tcsh, available shells are [bash fish pwsh zsh]"},
      {{"echo", "--version", "a"}, 0, ""},
  };
  for (const auto& c : kCases) {
    const auto run = RunDemo(c.args);
    EXPECT_EQ(run.outcome.status, c.status) << testing::PrintToString(c.args);
    EXPECT_EQ(run.outcome.diagnostic, c.diagnostic) << testing::PrintToString(c.args);
  }
  // After a command word, --version does not replace the command: echo still runs, and the option
  // is not among its arguments.
  EXPECT_EQ(RunDemo({"echo", "--version", "a"}).state.calls, std::vector<std::string>{"echo[a]"});
}

}  // namespace
