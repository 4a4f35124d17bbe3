// Usage problems and command words that name no command, through the real binary.
#include <gtest/gtest.h>

#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

TEST(UsageErrorsTest, ReportsTheProblemWithRootHelpOnlyBeforeTheCommandWord) {
  apptest::Sandbox sandbox;
  const std::string root_help = sandbox.Run({}).out;
  struct Case {
    std::vector<std::string> args;
    std::string problem;
    bool top_level;
  };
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
    EXPECT_EQ(result.err, "Incorrect Usage: " + c.problem + "\n\n" + c.problem + "\n")
        << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, c.top_level ? root_help : "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(c.args);
  }
}

TEST(UsageErrorsTest, WordsThatNameNoCommandEndWithStatusThree) {
  apptest::Sandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    std::string word;
  };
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
