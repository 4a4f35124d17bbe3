// What the actions say about missing settings and search strings, through the real binary.
#include <gtest/gtest.h>

#include "config/config_template.hpp"
#include "sandbox.hpp"

namespace {

TEST(ActionMessagesTest, MissingSettingsAndSearchStringsAreFatal) {
  apptest::Sandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    testsupport::Environment env;
    std::string err;
  };
  const auto& complete = apptest::kCompleteSettings;
  const Case kCases[] = {
      {{"groups", "alice"}, {}, "Please specify a bind DN.\n"},
      {{"members"}, {}, "Please specify a bind DN.\n"},
      {{"--server=", "groups", "alice"}, complete, "Please specify a server name.\n"},
      {{"groups", "-u", "cn=reader", "alice"}, {}, "Please specify a password.\n"},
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

TEST(ActionMessagesTest, MoreThanOneSearchStringWarnsAndGoesOnWithTheFirst) {
  apptest::Sandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case kCases[] = {
      {{"groups", "alice", "bob"},
       "Found 2 search strings instead of one. Ignoring everything except »alice«\n"},
      {{"members", "-w", " adm ", "x", "--json", "y"},
       "Found 3 search strings instead of one. Ignoring everything except »adm«\n"},
      {{"groups", "-5", "x"},
       "Found 2 search strings instead of one. Ignoring everything except »-5«\n"},
      {{"groups", "--", "--json", "x"},
       "Found 2 search strings instead of one. Ignoring everything except »--json«\n"},
      {{"groups", "alice"}, ""},
      {{"members", "adm", ""}, ""},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args, apptest::kCompleteSettings);
    EXPECT_EQ(result.err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(c.args);
  }
}

TEST(ActionMessagesTest, PortVariableThatIsNoNumberIsFatalWithoutUsageText) {
  apptest::Sandbox sandbox;
  const std::string message =
      R"(could not parse "abc" as uint value from environment variable "ZELK_LDAP_SERVER_PORT" for flag port: strconv.ParseUint: parsing "abc": invalid syntax)";
  testsupport::Environment env = apptest::kCompleteSettings;
  env["ZELK_LDAP_SERVER_PORT"] = "abc";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"groups", "alice"},
                                               {"help"},
                                               {"members", "--help"},
                                               {"dumpconfigyaml"},
                                               {}}) {
    const auto result = sandbox.Run(args, env);
    EXPECT_EQ(result.err, message + "\n") << testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(args);
  }
  // The option given on the command line leaves the variable unread.
  const auto given = sandbox.Run({"groups", "--port", "389", "alice"}, env);
  EXPECT_EQ(given.err, "");
  EXPECT_EQ(given.status, 0);
}

TEST(ActionMessagesTest, DumpConfigYAMLWritesTheTemplateAsIs) {
  apptest::Sandbox sandbox;
  const auto want = ConfigTemplateYAML();
  ASSERT_TRUE(want.has_value());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dumpconfigyaml"}, {"--json", "dumpconfigyaml", "x", "y"}}) {
    const auto result = sandbox.Run(args, {{"ZELK_LDAP_SERVER", "127.0.0.1"}});
    EXPECT_EQ(result.out, *want) << testing::PrintToString(args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args);
  }
}

}  // namespace
