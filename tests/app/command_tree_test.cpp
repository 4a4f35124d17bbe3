// The tool's tree run in-process: the switches that options set, and the value precedence
// from the built-in default through both configuration files to the command line.
#include "app/command_tree.hpp"
#include "connection/connect.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/runner.hpp"
#include "support/environment_table.hpp"
#include "support/run_program.hpp"
#include "support/slapd_server.hpp"

namespace {

// Builds the command tree over a Config and QueryOptions owned by the test, runs one command line
// through it and then looks at what those objects hold. RunTree replaces the streams and the
// environment with string streams and a table. One test queries the test directory and checks the
// report's form as well; the other loads two temporary configuration files before each case and
// compares the resulting settings as a single string.
struct TreeRun {
  cli::RunOutcome outcome;
  std::string out;
};

TreeRun RunTree(Config& config, QueryOptions& query_options, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}) {
  const cli::App app = BuildCommandTree(config, query_options, kAnswerSilenceBound);
  std::ostringstream out;
  std::ostringstream err;
  const cli::RunContext context{out, err, testsupport::OptionalLookup(env)};
  // Braced initialisers are evaluated left to right, so `out.str()` is read after the command has
  // run.
  TreeRun run{cli::RunCommandLine(app, args, context), out.str()};
  return run;
}

// The actions run to the end against the test directory; the report's form shows that they
// read the switches.
TEST(CommandTreeTest, JsonSelectsJsonWheneverGivenAndWildcardSetsItsSwitch) {
  struct Case {
    std::vector<std::string> args;
    OutputFormat format;
    bool wildcard;
  };
  // `--json=false` still selects JSON, because giving the option is what counts, whereas
  // `--wildcard=false` leaves its switch off.
  const Case kCases[] = {
      {{"groups", "alice"}, OutputFormat::OutputPretty, false},
      {{"groups", "alice", "--json"}, OutputFormat::OutputJSON, false},
      {{"--json", "groups", "alice"}, OutputFormat::OutputJSON, false},
      {{"groups", "-j", "alice"}, OutputFormat::OutputJSON, false},
      {{"groups", "--json=false", "alice"}, OutputFormat::OutputJSON, false},
      {{"members", "-w", "adm"}, OutputFormat::OutputPretty, true},
      {{"m", "adm", "--wildcard=false"}, OutputFormat::OutputPretty, false},
  };
  for (const auto& c : kCases) {
    // New objects for each case keep a switch set by one command line from showing up in the next.
    Config config = DefaultConfig();
    config.Servername = "127.0.0.1";
    config.ServerPort = static_cast<std::uint64_t>(testsupport::TestDirectory().port());
    config.BindDN = testsupport::kQueryDN;
    config.BindPassword = testsupport::kQueryPassword;
    QueryOptions query_options;
    // The printers write to the process's standard output.
    testing::internal::CaptureStdout();
    const auto run = RunTree(config, query_options, c.args);
    // Ends the capture before the expectations, so that their failure messages reach the real
    // standard output.
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.outcome.status, 0) << testing::PrintToString(c.args);
    EXPECT_EQ(query_options.Format, c.format) << testing::PrintToString(c.args);
    EXPECT_EQ(query_options.Wildcard, c.wildcard) << testing::PrintToString(c.args);
    // Compares both ways: a JSON report must open with "[" and a line feed, and a pretty one must
    // not.
    EXPECT_EQ(report.starts_with("[\n"), c.format == OutputFormat::OutputJSON)
        << testing::PrintToString(c.args) << report;
  }
}

// Points ConfigFiles at two files of a temporary directory for the test's lifetime.
class TwoConfigFiles {
 public:
  // `saved_` copies the list before the body replaces it, and `dir_`, declared first, already
  // exists when the files are written.
  TwoConfigFiles(const std::string& first, const std::string& second) : saved_(ConfigFiles()) {
    ConfigFiles() = {dir_.WriteFile("etc.yaml", first), dir_.WriteFile("user.yaml", second)};
  }
  // The body runs before the members are destroyed, so the old list is back before `dir_` goes.
  ~TwoConfigFiles() { ConfigFiles() = saved_; }

 private:
  testsupport::TempDir dir_;
  std::vector<std::string> saved_;
};

// The bars keep an empty value visible: a cleared password shows as "||".
std::string Settings(const Config& c) {
  return c.Servername + "|" + std::to_string(c.ServerPort) + "|" + c.BindDN + "|" + c.BindPassword +
         "|" + c.EmptyStringIndicator + "|" + c.FieldSeparator;
}

TEST(CommandTreeTest, LaterSourcesWinKeyByKey) {
  // The second file sets only the port and the password, so the other keys must survive from the
  // first.
  TwoConfigFiles files(
      "servername: etc-server\nserverport: 1000\nbinddn: cn=etc\nbindpassword: etc-pw\n"
      "emptystringindicator: '-'\nfieldseparator: ';'\n",
      "serverport: 2000\nbindpassword: user-pw\n");
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string want;
  };
  // An empty variable clears the password but leaves the port at 2000. The port may be
  // hexadecimal: 0x1bd is 256 + 176 + 13 = 445. The separator is expected to be a tab despite the
  // ";" in the first file, and changes only through its variable or option.
  const Case kCases[] = {
      {{"dumpconfigyaml"}, {}, "etc-server|2000|cn=etc|user-pw|-|\t"},
      {{"dumpconfigyaml"},
       {{"ZELK_LDAP_SERVER", "env-server"}, {"ZELK_LDAP_QUERY_FIELDSEP", ","}},
       "env-server|2000|cn=etc|user-pw|-|,"},
      {{"-s", "cli-server", "dumpconfigyaml"},
       {{"ZELK_LDAP_SERVER", "env-server"}},
       "cli-server|2000|cn=etc|user-pw|-|\t"},
      {{"dumpconfigyaml", "--fs", ":", "--es="},
       {{"ZELK_LDAP_QUERY_EMPTYSTRING", "n/a"}},
       "etc-server|2000|cn=etc|user-pw||:"},
      {{"dumpconfigyaml"},
       {{"ZELK_LDAP_BINDPASS", ""}, {"ZELK_LDAP_SERVER_PORT", ""}, {"ZELK_LDAP_BINDDN", "cn=env"}},
       "etc-server|2000|cn=env||-|\t"},
      {{"dumpconfigyaml", "--port=0"},
       {{"ZELK_LDAP_SERVER_PORT", "0x1bd"}},
       "etc-server|0|cn=etc|user-pw|-|\t"},
      {{"dumpconfigyaml"},
       {{"ZELK_LDAP_SERVER_PORT", "0x1bd"}},
       "etc-server|445|cn=etc|user-pw|-|\t"},
  };
  for (const auto& c : kCases) {
    // Reads the files again for each case, since the run before wrote its variables and options
    // into the same global object.
    LoadStartupConfig();
    QueryOptions query_options;
    const auto run = RunTree(GlobalConfig(), query_options, c.args, c.env);
    EXPECT_EQ(run.outcome.status, 0) << run.outcome.diagnostic;
    EXPECT_EQ(Settings(GlobalConfig()), c.want) << testing::PrintToString(c.args);
  }
}

}  // namespace
