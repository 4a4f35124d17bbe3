// Directory texts with control characters, invalid UTF-8 and bidirectional controls, through the
// real binary: they reach the terminal only escaped, in reports and in fatal lines.
#include <gtest/gtest.h>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

// "Bob", the lone bytes FF and 9B (the 8-bit CSI), "31m", an OSC 52 clipboard write ended by BEL,
// a space and U+202E (right-to-left override).
const json kHostileName = {{"hex", "426f62ff9b33316d1b5d35323b633b41410720e280ae"}};

// Group adm lists bob, whose display name is `display_name`.
json BobNamed(const json& display_name) {
  return Scenario({GroupEntry("adm", {"bob"}), Done()},
                  {AccountEntry("bob", display_name), Done()});
}

bool HasRawControls(const std::string& text) {
  for (unsigned char c : text) {
    if (c == 0x1b || c == 0x07 || c == 0x9b || c == 0xff) return true;
  }
  return text.find("\xc2\x9b") != std::string::npos;
}

TEST(HostileDataTest, ControlCharactersInValuesAreEscapedInTheMemberTable) {
  const HostileRun run = RunScenario(BobNamed("Bob \x1b[2J\u009b31m\a"), {"members", "adm"});
  EXPECT_NE(run.result.out.find("bob       Bob \\x1b[2J\\x9b31m\\x07   "), std::string::npos)
      << run.result.out;
  EXPECT_FALSE(HasRawControls(run.result.out)) << run.result.out;
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
}

// Invalid bytes become U+FFFD and control characters \u escapes, so the report stays valid JSON.
TEST(HostileDataTest, InvalidUTF8AndControlsInValuesStayValidJSON) {
  const HostileRun run = RunScenario(BobNamed(kHostileName), {"members", "adm", "--json"});
  EXPECT_NE(run.result.out.find("\"displayName\": \"Bob\\ufffd\\ufffd31m\\u001b]52;c;AA\\u0007 "
                                "\u202e\"\n"),
            std::string::npos)
      << run.result.out;
  EXPECT_FALSE(nlohmann::json::parse(run.result.out, nullptr, false).is_discarded());
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
}

// Waits for the escaping of lone bytes and bidirectional controls in table cells.
TEST(HostileDataTest, LoneBytesAndBidiControlsAreEscapedInTheMemberTable) {
  const HostileRun run = RunScenario(BobNamed(kHostileName), {"members", "adm"});
  EXPECT_NE(run.result.out.find("Bob\\xff\\x9b31m\\x1b]52;c;AA\\x07 \\u202e"), std::string::npos)
      << run.result.out;
  EXPECT_FALSE(HasRawControls(run.result.out)) << run.result.out;
  EXPECT_EQ(run.result.out.find("\u202e"), std::string::npos) << run.result.out;
  EXPECT_EQ(run.result.status, 0);
}

// Waits for the escaping of fatal lines: a server's diagnostic or a member name cannot act on
// the terminal, start a line of its own or reorder the line.
TEST(HostileDataTest, ServerTextsInFatalLinesAreEscaped) {
  json lone_bytes = Done(50);
  lone_bytes["diag"] = {{"hex", "9b33326d7f"}};
  struct Case {
    std::string name;
    json scenario;
    std::vector<std::string> args;
    std::string want;
  };
  const Case kCases[] = {
      {"bind diagnostic",
       BindScenario({Done(49, "\x1b]52;c;QUFB\a\x1b[2J\nforged line\r")}),
       {"groups", "alice"},
       std::string(kBindFailed) + "LDAP Result Code 49 \"Invalid Credentials\": "
                                  "\\x1b]52;c;QUFB\\x07\\x1b[2J\\x0aforged line\\x0d\n"},
      {"search diagnostic with lone bytes",
       Scenario({lone_bytes}),
       {"groups", "alice"},
       std::string(kGroupsFailed) +
           "LDAP Result Code 50 \"Insufficient Access Rights\": \\x9b32m\\x7f\n"},
      {"search diagnostic with C1 control",
       Scenario({Done(50, "\u009b2J")}),
       {"groups", "alice"},
       std::string(kGroupsFailed) +
           "LDAP Result Code 50 \"Insufficient Access Rights\": \\x9b2J\n"},
      {"search diagnostic with bidirectional controls",
       Scenario({Done(50, "\u202eevil\u202a\u2066\u2069\u200e\u200f\u061c")}),
       {"groups", "alice"},
       std::string(kGroupsFailed) + "LDAP Result Code 50 \"Insufficient Access Rights\": "
                                    "\\u202eevil\\u202a\\u2066\\u2069\\u200e\\u200f\\u061c\n"},
      {"member name",
       Scenario({GroupEntry("adm", {"bob\x1b[2J"}), Done()}, {Done(50)}),
       {"members", "adm"},
       "Error searching ZELK-LDAP for group memberships: error looking up display name for "
       "bob\\x1b[2J: LDAP Result Code 50 \"Insufficient Access Rights\": \n"},
  };
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) cases.push_back({c.scenario, c.args});
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].result.err, kCases[i].want) << kCases[i].name;
    EXPECT_EQ(runs[i].result.out, "") << kCases[i].name;
    EXPECT_EQ(runs[i].result.status, 1) << kCases[i].name;
  }
}

}  // namespace
