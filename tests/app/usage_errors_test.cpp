// Usage problems and command words that name no command, through the real binary.
#include <gtest/gtest.h>

#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

// A problem met before the command word prints the root help on standard output, while one met
// after it, as in "groups --bogus x", leaves standard output empty. The status is 1 in both cases.
TEST(UsageErrorsTest, ReportsTheProblemWithRootHelpOnlyBeforeTheCommandWord) {
  apptest::Sandbox sandbox;
  // The expected help is what the binary itself prints for no arguments, so rewording the help
  // needs no edit here.
  const std::string root_help = sandbox.Run({}).out;
  struct Case {
    std::vector<std::string> args;
    std::string problem;
    bool top_level;
  };
  // "-jw" is looked up as one name and is not split into letters. Undefined options are shown with
  // one dash and without their "=x" part, but a missing argument keeps the dashes as typed. "-h"
  // does not hide a later bad option. 99999999999999999999 is above 18446744073709551615, the
  // 64-bit limit, so it is out of range and not a syntax error.
  const Case kCases[] = {
      {{"--bogus"}, "flag provided but not defined: -bogus", true},
      {{"-w", "members", "adm"}, "flag provided but not defined: -w", true},
      {{"members", "-jw", "adm"}, "flag provided but not defined: -jw", false},
      {{"-h", "--bogus=x"}, "flag provided but not defined: -bogus", true},
      {{"groups", "--bogus", "x"}, "flag provided but not defined: -bogus", false},
      {{"groups", "--server"}, "flag needs an argument: --server", false},
      {{"-s"}, "flag needs an argument: -s", true},
      {{"--port", "abc", "groups"},
       R"(invalid value "abc" for flag -port: strconv.ParseUint: parsing "abc": invalid syntax)",
       true},
      {{"groups", "--port=99999999999999999999"},
       R"(invalid value "99999999999999999999" for flag -port: strconv.ParseUint: parsing "99999999999999999999": value out of range)",
       false},
      {{"members", "--wildcard=maybe", "x"},
       R"(invalid value "maybe" for flag -wildcard: strconv.ParseBool: parsing "maybe": invalid syntax)",
       false},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args, testsupport::ClosedPortSettings());
    // The problem appears twice: after the prefix, then alone below a blank line.
    EXPECT_EQ(result.err, "Incorrect Usage: " + c.problem + "\n\n" + c.problem + "\n")
        << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, c.top_level ? root_help : "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(c.args);
  }
}

// Control characters and bidirectional controls typed in an argument are shown as escapes in
// both lines of a usage problem, so neither can act on the terminal or reorder the line.
TEST(UsageErrorsTest, OutsideTextInUsageProblemsIsEscaped) {
  apptest::Sandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // The doubled backslashes expect the escape spelled out as visible characters. In the last case
  // the name is cut at "=", so "b" does not appear.
  const Case kCases[] = {
      {{"groups", "--bo\x1b[2Jgus"}, "flag provided but not defined: -bo\\x1b[2Jgus"},
      {{"--bogus\u202ex"}, "flag provided but not defined: -bogus\\u202ex"},
      {{"groups", "--\u2066a\u2069=b"}, "flag provided but not defined: -\\u2066a\\u2069"},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args);
    EXPECT_EQ(result.err, "Incorrect Usage: " + c.problem + "\n\n" + c.problem + "\n")
        << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(c.args);
  }
}

// A warning line escapes bidirectional controls in the typed search string as well.
TEST(UsageErrorsTest, WarningEscapesBidirectionalControls) {
  apptest::Sandbox sandbox;
  const auto result =
      sandbox.Run({"groups", "alice\u202etxt.exe", "bob"}, testsupport::ClosedPortSettings());
  const std::string warning =
      "Found 2 search strings instead of one. Ignoring everything except "
      "\u00bbalice\\u202etxt.exe\u00ab\n";
  // Comparing just the start lets the run write more to standard error after the warning.
  EXPECT_EQ(result.err.substr(0, warning.size()), warning);
  EXPECT_EQ(result.status, 1);
}

// Status 3 sets an unknown command word apart from a usage problem, which ends with 1.
TEST(UsageErrorsTest, WordsThatNameNoCommandEndWithStatusThree) {
  apptest::Sandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    std::string word;
  };
  // The word is reported trimmed, so " frob " becomes "frob". "-5" counts as a word because no
  // letter follows the dash. After "groups help", the topic is looked up below groups, where
  // "members" is not found.
  const Case kCases[] = {
      {{"frobnicate"}, "frobnicate"},
      {{"--json", " frob "}, "frob"},
      {{"help", "frobnicate"}, "frobnicate"},
      {{"--help", "frobnicate"}, "frobnicate"},
      {{"groups", "help", "members"}, "members"},
      {{"-5"}, "-5"},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args);
    EXPECT_EQ(result.err, "No help topic for '" + c.word + "'\n") << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 3) << testing::PrintToString(c.args);
  }
}

// A missing or unknown shell ends with status 1, and the message comes without the "Incorrect
// Usage" prefix or any help.
TEST(UsageErrorsTest, CompletionCommandNeedsAKnownShell) {
  apptest::Sandbox sandbox;
  const auto none = sandbox.Run({"completion"});
  EXPECT_EQ(
      none.err,
      "no shell provided for completion command. available shells are [bash fish pwsh zsh]\n");
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.status, 1);
  const auto unknown = sandbox.Run({"completion", "tcsh"});
  EXPECT_EQ(unknown.err, "unknown shell tcsh, available shells are [bash fish pwsh zsh]\n");
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.status, 1);
}

}  // namespace
