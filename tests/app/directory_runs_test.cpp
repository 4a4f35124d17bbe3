// The groups and members commands run through the real binary against the test directory: how
// options and search strings reach the lookup, and how lookup failures reach the user.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "directory_answers.hpp"
#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

// The first word of each line of a table after its heading line.
std::vector<std::string> FirstColumn(const std::string& table) {
  std::vector<std::string> words;
  std::istringstream lines(table.substr(table.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    words.push_back(line.substr(0, line.find(' ')));
  }
  return words;
}

// The group names of a JSON member report, in report order.
std::vector<std::string> GroupNames(const std::string& report) {
  std::vector<std::string> names;
  for (const auto& entry : nlohmann::json::parse(report)) names.push_back(entry["group"]["cn"]);
  return names;
}

TEST(DirectoryRunTest, JsonWheneverTheOptionIsGivenTablesOtherwise) {
  apptest::Sandbox sandbox;
  const auto directory = testsupport::TestDirectorySettings();
  const std::vector<std::string> kJsonArgs[] = {
      {"groups", "alice", "--json"},
      {"--json", "groups", "alice"},
      {"groups", "-j", "alice"},
      {"groups", "--json=false", "alice"},
      {"-j=false", "showgroups", "alice"},
  };
  for (const auto& args : kJsonArgs) {
    const auto result = sandbox.Run(args, directory);
    EXPECT_EQ(result.out, apptest::kAliceGroupsJSON) << testing::PrintToString(args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args);
  }
  const auto table = sandbox.Run({"groups", "alice"}, directory);
  EXPECT_TRUE(table.out.starts_with(
      "Group   Description                    Last Modification                            \n"))
      << table.out;
  EXPECT_EQ(FirstColumn(table.out), (std::vector<std::string>{"Zeta", "adm", "adm-x", "alpha"}));
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.status, 0);
}

TEST(DirectoryRunTest, WildcardSearchesGroupNamesBySubstring) {
  apptest::Sandbox sandbox;
  const auto directory = testsupport::TestDirectorySettings();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> groups;
  };
  const Case kCases[] = {
      {{"members", "-w", "adm"}, {"adm-x", "adm"}},
      {{"m", "adm", "--wildcard"}, {"adm-x", "adm"}},
      {{"members", "-w", "dm-"}, {"adm-x"}},
      {{"members", "adm"}, {"adm"}},
      {{"showmembers", "--wildcard=false", "adm"}, {"adm"}},
  };
  for (const auto& c : kCases) {
    auto args = c.args;
    args.insert(args.begin(), "--json");
    const auto result = sandbox.Run(args, directory);
    ASSERT_EQ(result.status, 0) << testing::PrintToString(c.args) << result.err;
    EXPECT_EQ(GroupNames(result.out), c.groups) << testing::PrintToString(c.args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(c.args);
  }
  // The terminal report of a substring search shows one heading per group found.
  const auto report = sandbox.Run({"members", "-w", "adm"}, directory);
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find(" adm-x (Extended administrators) "), std::string::npos) << report.out;
  EXPECT_NE(report.out.find(" adm (Administrators <&> operators) "), std::string::npos)
      << report.out;
}

// The search string is the stripped first argument; one that starts with a dash is no option.
TEST(DirectoryRunTest, SearchStringLosesSurroundingSpacesAndMayStartWithADash) {
  apptest::Sandbox sandbox;
  const auto directory = testsupport::TestDirectorySettings();
  const auto groups = sandbox.Run({"--json", "groups", "  alice\t"}, directory);
  EXPECT_EQ(groups.out, apptest::kAliceGroupsJSON);
  EXPECT_EQ(groups.status, 0) << groups.err;

  const auto members = sandbox.Run({"--json", "members", " adm "}, directory);
  ASSERT_EQ(members.status, 0) << members.err;
  EXPECT_EQ(GroupNames(members.out), std::vector<std::string>{"adm"});

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case kCases[] = {
      {{"groups", "-5"}, "No results found for »-5«\n"},
      {{"groups", "-5", "--json"},
       "Found 2 search strings instead of one. Ignoring everything except »-5«\n"
       "No results found for »-5«\n"},
      {{"groups", " nobody "}, "No results found for »nobody«\n"},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args, directory);
    EXPECT_EQ(result.err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(c.args);
  }
}

// Failures that the end-to-end directory tests leave out: the members command's own words for a
// group it cannot find and for a failing group search, and the terminal form of both commands.
TEST(DirectoryRunTest, LookupFailuresAreReportedInTheCommandsWords) {
  apptest::Sandbox sandbox;
  const auto directory = testsupport::TestDirectorySettings();
  const auto limited =
      testsupport::TestDirectorySettings(0, testsupport::kLimitedDN, testsupport::kLimitedPassword);
  struct Case {
    std::vector<std::string> args;
    testsupport::Environment env;
    std::string err;
  };
  const Case kCases[] = {
      {{"members", "zzz"}, directory, "No results found for »zzz«\n"},
      {{"m", " zzz ", "-w"}, directory, "No results found for »zzz«\n"},
      {{"members", "-w", "adm"},
       limited,
       "Error searching ZELK-LDAP for group memberships: error searching for group »adm« in "
       "ZELK-LDAP: LDAP Result Code 4 \"Size Limit Exceeded\": \n"},
      {{"groups", "alice"},
       limited,
       "Error searching ZELK-LDAP: error searching for groups in ZELK-LDAP with query »alice«: "
       "LDAP Result Code 4 \"Size Limit Exceeded\": \n"},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args, c.env);
    EXPECT_EQ(result.err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(c.args);
  }
}

}  // namespace
