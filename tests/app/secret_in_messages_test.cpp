// The password never reaches standard error, through the real binary: not when it is glued to
// an option name the parser does not know, and not when a configuration file mistypes it.
#include <gtest/gtest.h>

#include "sandbox.hpp"

namespace {

constexpr std::string_view kPassword = "S3cretPW";

std::string UsageProblem(const std::string& problem) {
  return "Incorrect Usage: " + problem + "\n\n" + problem + "\n";
}

// Every spelling that glues the value to a name or alias of the password option is an
// undefined option; its problem shows what it began with and the marker of help's default.
TEST(SecretInMessagesTest, AGluedPasswordShowsAsTheMarker) {
  apptest::Sandbox sandbox;
  const std::string pw(kPassword);
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // the option name as the problem shows it
  };
  const Case kCases[] = {
      {{"-p" + pw}, "-p*redacted*"},
      {{"--p" + pw}, "-p*redacted*"},
      {{"-p" + pw + "=x"}, "-p*redacted*"},
      {{"-bindpw" + pw}, "-bindpw*redacted*"},
      {{"--bindpw" + pw + "=x"}, "-bindpw*redacted*"},
      {{"--bindpw:" + pw}, "-bindpw*redacted*"},
      {{"groups", "-p" + pw, "alice"}, "-p*redacted*"},
      {{"members", "-w", "-bindpw" + pw, "adm"}, "-bindpw*redacted*"},
      // Names the password option does not begin stay as typed.
      {{"--bogus=" + pw}, "-bogus"},
      {{"-u" + pw}, "-u" + pw},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args, apptest::kLoopbackServer);
    EXPECT_EQ(result.err, UsageProblem("flag provided but not defined: " + c.shown))
        << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(c.args);
  }
}

// An alias in the password's value names no anchor: the value may be the password with a
// leading "*". The same mistake elsewhere still names the anchor.
TEST(SecretInMessagesTest, AnUnknownAnchorInThePasswordShowsAsTheMarker) {
  struct Case {
    std::string content;
    std::string error;
  };
  const Case kCases[] = {
      {"bindpassword: *S3cretPW\n", "yaml: line 1: unknown anchor '*redacted*' referenced"},
      {"servername: x\nbindpassword: [a, *S3cretPW]\n",
       "yaml: line 2: unknown anchor '*redacted*' referenced"},
      {"&k bindpassword: a\n*k : *S3cretPW\n",
       "yaml: line 2: unknown anchor '*redacted*' referenced"},
      {"binddn: *S3cretPW\n", "yaml: line 1: unknown anchor 'S3cretPW' referenced"},
  };
  for (const auto& c : kCases) {
    apptest::Sandbox sandbox;
    sandbox.WriteUserConfig(c.content);
    const auto result = sandbox.Run({"dumpconfigyaml"});
    EXPECT_EQ(result.err, "Unable to decode config file " + sandbox.home() +
                              "/.config/zelk-ldap-query.yaml: " + c.error + "\n")
        << c.content;
    EXPECT_EQ(result.out, "") << c.content;
    EXPECT_EQ(result.status, 1) << c.content;
  }
}

}  // namespace
