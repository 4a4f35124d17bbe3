// Runs the real binary against the test directory: JSON answers and fatal messages, byte-exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/directory_settings.hpp"
#include "support/loopback_sockets.hpp"
#include "support/run_program.hpp"
#include "support/slapd_server.hpp"

namespace {

using testsupport::RunZelk;

// Runs the program as a user would and compares its standard output, standard error and exit
// status with complete expected texts. This helper builds the environment for each run: a base, a
// home directory of the test's own, and the directory settings. The defaults give a working login,
// and a failure case changes only the port or the credentials to break one stage. The environment
// holds just the path of the home directory, so the TempDir must outlive the run.
testsupport::Environment DirectoryEnvironment(const testsupport::TempDir& home, int port = 0,
                                              const std::string& dn = testsupport::kQueryDN,
                                              const std::string& password =
                                                  testsupport::kQueryPassword) {
  auto env = testsupport::BaseEnvironment();
  env["HOME"] = home.path();
  env.merge(testsupport::TestDirectorySettings(port, dn, password));
  return env;
}

// The asterisk in x*y must reach the server escaped. Left raw, it would turn the memberUid term
// into a substring search, and any further group found that way would break the comparison, since
// the whole array is compared.
TEST(EndToEndTest, GroupsInJSON) {
  testsupport::TempDir home;
  auto result = RunZelk({"--json", "groups", "x*y"}, DirectoryEnvironment(home));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, testsupport::BelowConfiguredSuffix(
                            "[\n"
            "  {\n"
            "    \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
            "    \"dn\": \"gidNumber=2007,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "    \"cn\": \"a*b\",\n"
            "    \"description\": \"Asterisk in the name\",\n"
            "    \"memberUid\": [\n"
            "      \"x*y\"\n"
            "    ]\n"
            "  }\n"
            "]\n"));
}

// With -w the text adm- is searched for anywhere in the name and finds adm-x. Its member ghost has
// no account, yet it is kept in the report as a placeholder: the bare name serves as dn and cn,
// the time is the Unix epoch, and the mail key is left out instead of being printed empty. The
// options stand after the subcommand here and before it in other tests, so both positions must
// work.
TEST(EndToEndTest, MembersInJSONWithPlaceholderAndEmptyGroup) {
  testsupport::TempDir home;
  auto result = RunZelk({"members", "-w", "--json", "adm-"}, DirectoryEnvironment(home));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, testsupport::BelowConfiguredSuffix(
                            "[\n"
            "  {\n"
            "    \"group\": {\n"
            "      \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
            "      \"dn\": \"gidNumber=2003,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "      \"cn\": \"adm-x\",\n"
            "      \"description\": \"Extended administrators\",\n"
            "      \"memberUid\": [\n"
            "        \"alice\",\n"
            "        \"bob\",\n"
            "        \"ghost\"\n"
            "      ]\n"
            "    },\n"
            "    \"members\": [\n"
            "      {\n"
            "        \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
            "        \"dn\": \"uid=alice,ou=people,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "        \"cn\": \"alice\",\n"
            "        \"displayName\": \"Alice Adams\",\n"
            "        \"mail\": \"alice@example.org\"\n"
            "      },\n"
            "      {\n"
            "        \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
            "        \"dn\": \"uid=bob,ou=people,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "        \"cn\": \"bob\",\n"
            "        \"displayName\": \"Bob Brown\",\n"
            "        \"mail\": \"bob@example.org\"\n"
            "      },\n"
            "      {\n"
            "        \"modifyTimestamp\": \"1970-01-01T00:00:00Z\",\n"
            "        \"dn\": \"ghost\",\n"
            "        \"cn\": \"ghost\",\n"
            "        \"displayName\": \"👻 Non-Existing Account\"\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "]\n"));

  // A group without members is still a result: the status is 0 and the key holds an empty array,
  // not null. The newline right after the brackets also shows that members is the last key of its
  // object.
  auto empty = RunZelk({"--json", "members", "empty"}, DirectoryEnvironment(home));
  EXPECT_EQ(empty.status, 0);
  EXPECT_NE(empty.out.find("    \"members\": []\n"), std::string::npos) << empty.out;
}

// Every failure ends with one line on standard error, status 1 and nothing on standard output.
TEST(EndToEndTest, FailuresEndWithOneFatalLine) {
  testsupport::TempDir home;
  const int closed_port = testsupport::ClosedLoopbackPort();
  struct Case {
    std::vector<std::string> args;
    testsupport::Environment env;
    // Holds the whole of standard error including the final newline, so an additional line of
    // output fails the case.
    std::string want;
  };
  // The cases follow the stages of a run: nothing found, bind refused, server unreachable, group
  // search failed, account search failed. Finding nothing counts as a failure even with --json, so
  // no empty array is printed. The limited login binds successfully and then runs into its size
  // limit, code 4. For alice that happens in the group search; for dups the group search succeeds
  // and the lookup of dup fails, so the message names that account.
  const Case kCases[] = {
      {{"--json", "groups", "nobody"}, DirectoryEnvironment(home), "No results found for »nobody«\n"},
      {{"--json", "members", "-w", "zzz"}, DirectoryEnvironment(home), "No results found for »zzz«\n"},
      {{"groups", "alice"}, DirectoryEnvironment(home, 0, testsupport::kQueryDN, "wrong"),
       "Error binding to ZELK LDAP: LDAP Result Code 49 \"Invalid Credentials\": \n"},
      {{"groups", "alice"}, DirectoryEnvironment(home, closed_port),
       testsupport::CannotConnectLine(std::to_string(closed_port))},
      {{"--json", "groups", "alice"},
       DirectoryEnvironment(home, 0, testsupport::kLimitedDN, testsupport::kLimitedPassword),
       "Error searching ZELK-LDAP: error searching for groups in ZELK-LDAP with query »alice«: "
       "LDAP Result Code 4 \"Size Limit Exceeded\": \n"},
      {{"--json", "members", "dups"},
       DirectoryEnvironment(home, 0, testsupport::kLimitedDN, testsupport::kLimitedPassword),
       "Error searching ZELK-LDAP for group memberships: error looking up display name for dup: "
       "LDAP Result Code 4 \"Size Limit Exceeded\": \n"},
      // Account searches overlap: dup and twin both fail, answers before and after them do not.
      {{"members", "midway"},
       DirectoryEnvironment(home, 0, testsupport::kLimitedDN, testsupport::kLimitedPassword),
       "Error searching ZELK-LDAP for group memberships: error looking up display name for dup: "
       "LDAP Result Code 4 \"Size Limit Exceeded\": \n"},
  };
  for (const auto& c : kCases) {
    auto result = RunZelk(c.args, c.env);
    // The last argument is the name searched for and labels a failing case, so args must not be
    // empty. Three cases share alice and are told apart by their expected text.
    EXPECT_EQ(result.err, c.want) << c.args.back();
    EXPECT_EQ(result.out, "") << c.args.back();
    EXPECT_EQ(result.status, 1) << c.args.back();
  }
}

}  // namespace
