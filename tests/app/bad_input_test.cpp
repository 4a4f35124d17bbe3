// Arguments and environments that are not what anyone types: the tool answers, never crashes.
#include <gtest/gtest.h>

#include <optional>

#include "directory_answers.hpp"
#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

// Sends invalid UTF-8, a 100000-byte word and 20000 search strings through the sandboxed tool and
// expects exact error texts and exit statuses, then checks the help text with HOME unset or empty.
// The first test runs one table of cases against the test directory; the second varies only the
// environment.
TEST(BadInputTest, NonUtf8AndVeryLongArgumentsGetOrdinaryAnswers) {
  apptest::Sandbox sandbox;
  const std::string long_text(100000, 'x');
  std::vector<std::string> many(20000, "alice");
  // Inserted in front, the two words leave 20000 strings after the command, the number the warning
  // has to give.
  many.insert(many.begin(), {"--json", "groups"});
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int status;
    // A case that names no `out` gets the empty string, so it still checks that standard output
    // stays silent.
    std::optional<std::string> out = "";  // nothing: not compared (the root help)
  };
  // Bytes come back raw in the help topic, the flag name and the search string, but as \xff\x01
  // where the message puts the value in double quotes.
  const Case kCases[] = {
      {{"\xff\xfe"}, "No help topic for '\xff\xfe'\n", 3},
      {{"groups", "\xc3", "x"},
       "Found 2 search strings instead of one. Ignoring everything except »\xc3«\n"
       "No results found for »\xc3«\n",
       1},
      {{"--\xff"},
       "Incorrect Usage: flag provided but not defined: -\xff\n\n"
       "flag provided but not defined: -\xff\n",
       1,
       std::nullopt},
      {{"groups", "--port=\xff\x01"},
       "Incorrect Usage: invalid value \"\\xff\\x01\" for flag -port: strconv.ParseUint: "
       "parsing \"\\xff\\x01\": invalid syntax\n\n"
       "invalid value \"\\xff\\x01\" for flag -port: strconv.ParseUint: parsing \"\\xff\\x01\": "
       "invalid syntax\n",
       1},
      {{"groups", long_text}, "No results found for »" + long_text + "«\n", 1},
      {{"groups", "--binddn", long_text, "alice"},
       "Error binding to ZELK LDAP: LDAP Result Code 34 \"Invalid DN Syntax\": invalid DN\n",
       1},
      {many,
       "Found 20000 search strings instead of one. Ignoring everything except »alice«\n",
       0,
       apptest::kAliceGroupsJSON},
      {{"groups", "--" + long_text},
       "Incorrect Usage: flag provided but not defined: -" + long_text + "\n\n" +
           "flag provided but not defined: -" + long_text + "\n",
       1},
  };
  const auto directory = testsupport::TestDirectorySettings();
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args, directory);
    // The argument count labels a failure, since printing the arguments themselves would flood the
    // log.
    EXPECT_EQ(result.err, c.err) << c.args.size() << " arguments";
    if (c.out) {
      EXPECT_EQ(result.out, *c.out) << c.args.size() << " arguments";
    }
    EXPECT_EQ(result.status, c.status) << c.args.size() << " arguments";
  }
}

TEST(BadInputTest, EmptyOrUnsetHomeStillNamesAnAbsoluteUserConfigFile) {
  for (const bool unset : {true, false}) {
    testsupport::Environment env = testsupport::BaseEnvironment();
    if (!unset) env["HOME"] = "";
    const auto result = testsupport::RunZelk({"dumpconfigyaml", "--help"}, env);
    EXPECT_EQ(result.status, 0) << result.err;
    // Ending the sought text with "and /" requires an absolute second path without fixing its
    // directory.
    EXPECT_NE(result.out.find("Config files are read from /etc/zelk-ldap-query.yaml and /"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
