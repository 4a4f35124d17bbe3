// Option over environment over configuration file over default, as the user sees it:
// in the help defaults and in the configuration check's messages.
#include <gtest/gtest.h>

#include "directory_answers.hpp"
#include "sandbox.hpp"
#include "support/directory_settings.hpp"
#include "support/loopback_sockets.hpp"

namespace {

// The line of `help` output that starts with `option_names`.
std::string HelpLine(const std::string& help, const std::string& option_names) {
  // The three leading spaces and the space after the names tie the match to a whole option column,
  // so the same words inside a description are unlikely to match.
  const std::size_t start = help.find("   " + option_names + " ");
  // The empty string makes the caller's `ends_with` check fail, so a missing option is reported as
  // a failure, not skipped.
  if (start == std::string::npos) return "";
  // On a last line without a newline, `find` gives `npos`; the count is then still larger than
  // what is left, and `substr` stops at the end of the text.
  return help.substr(start, help.find('\n', start) - start);
}

TEST(PrecedenceTest, HelpShowsTheDefaultsThatTheConfigurationFileSets) {
  apptest::Sandbox sandbox;
  sandbox.WriteUserConfig(
      "servername: file.example.org\nserverport: 3269\nbinddn: cn=file\nbindpassword: hush\n"
      "emptystringindicator: n/a\nfieldseparator: ';'\n");
  // Environment variables and options fill values, not the defaults help shows.
  const auto result = sandbox.Run({"--help", "-s", "cli"},
                                  {{"ZELK_LDAP_SERVER", "env"}, {"ZELK_LDAP_BINDDN", "x"}});
  ASSERT_EQ(result.status, 0) << result.err;
  struct Case {
    std::string names;
    std::string tail;
  };
  // The field separator row expects TAB although the file sets `;`, while the other values set in
  // the file appear as written, except the password, which is redacted.
  const Case kCases[] = {
      {"--server string, -s string",
       R"(ZELK-LDAP server name (default: "file.example.org") [$ZELK_LDAP_SERVER])"},
      {"--port uint", "ZELK-LDAP server port (default: 3269) [$ZELK_LDAP_SERVER_PORT]"},
      {"--binddn string, -u string",
       R"(ZELK-LDAP login username (default: "cn=file") [$ZELK_LDAP_BINDDN])"},
      {"--bindpw string, -p string",
       "ZELK-LDAP login password (default: *redacted*) [$ZELK_LDAP_BINDPASS]"},
      {"--fieldsep string, --fs string, --fieldseparator string",
       "Separator to use for tabular output (default: TAB) [$ZELK_LDAP_QUERY_FIELDSEP]"},
      {"--emptystring string, --es string",
       R"(Replace certain empty output strings with this string (default: "n/a") [$ZELK_LDAP_QUERY_EMPTYSTRING])"},
  };
  // The two spaces put before the tail stand for the column gap, so the tail must be the whole
  // description and not just its ending.
  for (const auto& c : kCases) {
    const std::string line = HelpLine(result.out, c.names);
    EXPECT_TRUE(line.ends_with("  " + c.tail)) << line;
  }
  // Searches the whole output, since the password must not turn up on any line, not only on that
  // of `--bindpw`.
  EXPECT_EQ(result.out.find("hush"), std::string::npos);
}

// The check and the connection see the strongest source's value; the file alone reaches the
// test directory, so every success shows which values were used.
TEST(PrecedenceTest, CheckSeesTheValueOfTheStrongestSource) {
  apptest::Sandbox sandbox;
  const auto directory = testsupport::TestDirectorySettings();
  sandbox.WriteUserConfig("servername: 127.0.0.1\nserverport: " +
                          directory.at("ZELK_LDAP_SERVER_PORT") + "\nbinddn: " +
                          testsupport::kQueryDN + "\nbindpassword: " +
                          testsupport::kQueryPassword + "\n");
  // Taken once, so that the port in the environment and the one in the expected message are the
  // same.
  const std::string closed_port = std::to_string(testsupport::ClosedLoopbackPort());
  struct Case {
    std::vector<std::string> args;
    testsupport::Environment env;
    std::string err;
    int status;
  };
  // An empty variable still beats the file: with `ZELK_LDAP_BINDPASS` empty the run asks for a
  // password, until `-p` supplies one. Likewise the empty `--binddn=` beats `cn=env`. The port
  // differs: an empty `ZELK_LDAP_SERVER_PORT` leaves the file's port in use, so that run succeeds.
  const Case kCases[] = {
      {{"groups", "alice"}, {}, "", 0},
      {{"groups", "alice"}, {{"ZELK_LDAP_BINDPASS", ""}}, "Please specify a password.\n", 1},
      {{"groups", "-p", testsupport::kQueryPassword, "alice"}, {{"ZELK_LDAP_BINDPASS", ""}}, "", 0},
      {{"groups", "-p", "wrong", "alice"},
       {},
       "Error binding to ZELK LDAP: LDAP Result Code 49 \"Invalid Credentials\": \n",
       1},
      {{"groups", "alice"}, {{"ZELK_LDAP_BINDDN", ""}}, "Please specify a bind DN.\n", 1},
      {{"--binddn=", "groups", "alice"},
       {{"ZELK_LDAP_BINDDN", "cn=env"}},
       "Please specify a bind DN.\n",
       1},
      {{"groups", "alice"}, {{"ZELK_LDAP_SERVER", ""}}, "Please specify a server name.\n", 1},
      {{"groups", "alice", "-s", "127.0.0.1"}, {{"ZELK_LDAP_SERVER", ""}}, "", 0},
      {{"groups", "alice"}, {{"ZELK_LDAP_SERVER_PORT", ""}}, "", 0},
      {{"groups", "alice"},
       {{"ZELK_LDAP_SERVER_PORT", closed_port}},
       testsupport::CannotConnectLine(closed_port),
       1},
  };
  for (const auto& c : kCases) {
    auto args = c.args;
    // Goes in front of the command, so one insertion fits every row, including the one that starts
    // with `--binddn=`.
    args.insert(args.begin(), "--json");
    auto env = c.env;
    // The configuration file written above has no certificate setting, so each run gets it through
    // the environment.
    env["LDAPTLS_CACERT"] = directory.at("LDAPTLS_CACERT");
    const auto result = sandbox.Run(args, env);
    EXPECT_EQ(result.err, c.err) << testing::PrintToString(c.args);
    // A failed run must leave standard output empty, with its message on standard error alone.
    EXPECT_EQ(result.out, c.status == 0 ? apptest::kAliceGroupsJSON : "")
        << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.args);
  }
}

}  // namespace
