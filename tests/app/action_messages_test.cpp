// What the actions say about missing settings and search strings, through the real binary.
#include <gtest/gtest.h>

#include "config/config_template.hpp"
#include "directory_answers.hpp"
#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

// Gives whole command lines to the sandboxed tool and compares its error text, output and exit
// status exactly. The fatal cases stop at a missing setting, a missing search string or an
// unreadable port, while the others get answers from the test directory. Where an answer may vary
// with the directory, a second run of a simpler command line serves as the expected value.
TEST(ActionMessagesTest, MissingSettingsAndSearchStringsAreFatal) {
  apptest::Sandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    testsupport::Environment env;
    std::string err;
  };
  // `complete` passes the checks of the settings, so its cases reach the check of the search
  // string unless an option empties a setting, as `--server=` does.
  const auto complete = testsupport::ClosedPortSettings();
  const auto& loopback = apptest::kLoopbackServer;
  // The table also fixes the order of the checks: "members" on `loopback` lacks both a bind DN and
  // a group name, and the DN is reported. An empty first string is not skipped in favour of
  // "alice", and one of blanks only counts as missing.
  const Case kCases[] = {
      {{"groups", "alice"}, loopback, "Please specify a bind DN.\n"},
      {{"members"}, loopback, "Please specify a bind DN.\n"},
      {{"--server=", "groups", "alice"}, complete, "Please specify a server name.\n"},
      {{"groups", "-u", "cn=reader", "alice"}, loopback, "Please specify a password.\n"},
      {{"groups"}, complete, "Please specify a username to search for\n"},
      {{"g", "", "alice"}, complete, "Please specify a username to search for\n"},
      {{"g", " \t "}, complete, "Please specify a username to search for\n"},
      {{"members"}, complete, "Please specify a group name to search for\n"},
      {{"m", "-w"}, complete, "Please specify a group name to search for\n"},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args, c.env);
    EXPECT_EQ(result.err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(c.args);
  }
}

// Outside text in a warning or an error, here the search string echoed back, cannot drive the
// terminal: an OSC 52 clipboard write, a screen erase, a line feed that would split the line.
TEST(ActionMessagesTest, ControlCharactersInDiagnosticsAreShownEscaped) {
  apptest::Sandbox sandbox;
  // The CSI character comes twice, as the valid pair C2 9B and as the lone byte 9B, which is not
  // UTF-8; both are expected as \x9b.
  const std::string hostile = "x\x1b]52;c;aGk=\x07\x1b[2J\nfake\r\xc2\x9b\x9b\x7f";
  const std::string shown = "x\\x1b]52;c;aGk=\\x07\\x1b[2J\\x0afake\\x0d\\x9b\\x9b\\x7f";
  // The extra argument brings out the warning, so the string is echoed twice, in the warning and
  // in the final error, and both places are checked.
  const auto result =
      sandbox.Run({"groups", hostile, "second"}, testsupport::TestDirectorySettings());
  EXPECT_EQ(result.err, "Found 2 search strings instead of one. Ignoring everything except »" +
                            shown + "«\n" + "No results found for »" + shown + "«\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

// A run with several search strings warns, then answers exactly as the run with the first alone.
TEST(ActionMessagesTest, MoreThanOneSearchStringWarnsAndGoesOnWithTheFirst) {
  apptest::Sandbox sandbox;
  const auto directory = testsupport::TestDirectorySettings();
  // `args` must behave like `first_only` apart from `warning`, which is expected ahead of that
  // run's own error text.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> first_only;
    std::string warning;
    int status;
  };
  // Options among the strings are not counted: with "x", "--json" and "y" after " adm " the count
  // is 3. After "--" the word "--json" is itself a search string. Blanks around a string are
  // trimmed in the warning, and a trailing empty string causes no warning.
  const Case kCases[] = {
      {{"groups", "alice", "bob"},
       {"groups", "alice"},
       "Found 2 search strings instead of one. Ignoring everything except »alice«\n",
       0},
      {{"members", "-w", " adm ", "x", "--json", "y"},
       {"members", "-w", "adm"},
       "Found 3 search strings instead of one. Ignoring everything except »adm«\n",
       0},
      {{"groups", "-5", "x"},
       {"groups", "-5"},
       "Found 2 search strings instead of one. Ignoring everything except »-5«\n",
       1},
      {{"groups", "--", "--json", "x"},
       {"groups", "--", "--json"},
       "Found 2 search strings instead of one. Ignoring everything except »--json«\n",
       1},
      {{"members", "adm", ""}, {"members", "adm"}, "", 0},
  };
  // JSON keeps the answers free of relative times, so two runs compare byte for byte.
  const auto in_json = [](std::vector<std::string> args) {
    // The option goes in front because, appended after a "--", it would be read as one more search
    // string.
    args.insert(args.begin(), "--json");
    return args;
  };
  for (const auto& c : kCases) {
    const auto first = sandbox.Run(in_json(c.first_only), directory);
    const auto result = sandbox.Run(in_json(c.args), directory);
    EXPECT_EQ(result.err, c.warning + first.err) << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, first.out) << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.args);
    // Holding the baseline run to the fixed status as well keeps two runs that fail alike from
    // passing as equal.
    EXPECT_EQ(first.status, c.status) << testing::PrintToString(c.first_only);
  }
}

// The bad variable is expected to stop every one of these command lines with the same message,
// even help, an unknown command and an empty command line.
TEST(ActionMessagesTest, PortVariableThatIsNoNumberIsFatalWithoutUsageText) {
  apptest::Sandbox sandbox;
  const std::string message =
      R"(could not parse "abc" as uint value from environment variable "ZELK_LDAP_SERVER_PORT" for flag port: strconv.ParseUint: parsing "abc": invalid syntax)";
  testsupport::Environment env = testsupport::ClosedPortSettings();
  env["ZELK_LDAP_SERVER_PORT"] = "abc";
  // Only the first element names its type; the bare braced lists have none to deduce and take it
  // from there.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"groups", "alice"},
                                               {"help"},
                                               {"members", "--help"},
                                               {"dumpconfigyaml"},
                                               {"frobnicate"},
                                               {}}) {
    const auto result = sandbox.Run(args, env);
    EXPECT_EQ(result.err, message + "\n") << testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(args);
  }
  // The option given on the command line leaves the variable unread.
  auto directory = testsupport::TestDirectorySettings();
  // The real port is saved before the variable is overwritten, since `--port` has to pass it on
  // for the query to reach the directory.
  const std::string port = directory["ZELK_LDAP_SERVER_PORT"];
  directory["ZELK_LDAP_SERVER_PORT"] = "abc";
  const auto given = sandbox.Run({"--json", "groups", "--port", port, "alice"}, directory);
  EXPECT_EQ(given.err, "");
  EXPECT_EQ(given.out, apptest::kAliceGroupsJSON);
  EXPECT_EQ(given.status, 0);
}

TEST(ActionMessagesTest, DumpConfigYAMLWritesTheTemplateAsIs) {
  apptest::Sandbox sandbox;
  const auto want = ConfigTemplateYAML();
  // Stops the test here, because `*want` below must not be read from an empty optional.
  ASSERT_TRUE(want.has_value());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dumpconfigyaml"}, {"--json", "dumpconfigyaml", "x", "y"}}) {
    // Neither the server setting, `--json` nor the surplus words may change the output: the
    // template is written, not the settings in force, and no bind DN is asked for.
    const auto result = sandbox.Run(args, {{"ZELK_LDAP_SERVER", "127.0.0.1"}});
    EXPECT_EQ(result.out, *want) << testing::PrintToString(args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args);
  }
}

}  // namespace
