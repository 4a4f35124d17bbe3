// Runs the real binary against loopback servers to check what the connection trusts, tries and
// sends: one ldaps URL only, no trust from the working directory, TLS failures named, no unbind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/directory_settings.hpp"
#include "support/hostile_server.hpp"
#include "support/loopback_sockets.hpp"
#include "support/program_copy.hpp"
#include "support/run_program.hpp"
#include "support/slapd_server.hpp"

namespace {

using testsupport::Environment;
using testsupport::FixturePath;
using testsupport::RunZelk;
using testsupport::SlapdServer;
using testsupport::TempDir;

constexpr std::string_view kConnectError =
    "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": ";

// Settings for the service account of the test directory's data on 127.0.0.1:`port`, without
// any CA setting; HOME is an empty directory.
Environment AccountSettings(const TempDir& home, int port) {
  Environment env = testsupport::BaseEnvironment();
  env["HOME"] = home.path();
  env["ZELK_LDAP_SERVER"] = "127.0.0.1";
  env["ZELK_LDAP_SERVER_PORT"] = std::to_string(port);
  env["ZELK_LDAP_BINDDN"] = testsupport::kQueryDN;
  env["ZELK_LDAP_BINDPASS"] = testsupport::kQueryPassword;
  return env;
}

// Runs `groups alice` as the service account against `server` and `port` as given, with an
// empty HOME and no CA setting, for runs that end before any bind.
testsupport::ProgramResult RunGroupsAt(const std::string& server, const std::string& port) {
  TempDir home;
  Environment env = AccountSettings(home, 0);
  env["ZELK_LDAP_SERVER"] = server;
  env["ZELK_LDAP_SERVER_PORT"] = port;
  return RunZelk({"groups", "alice"}, env, "", 30);
}

// Runs the binary with `directory` as its working directory.
testsupport::ProgramResult RunZelkIn(const std::string& directory,
                                     const std::vector<std::string>& args, const Environment& env) {
  std::vector<std::string> shell_args = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
                                         directory, testsupport::ZelkBinary()};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  return testsupport::RunProgram("/bin/sh", shell_args, env);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string HexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 15]};
  return hex;
}

// A second URL after a comma or a space, or a port that wraps to the listener's, would reach
// the listener; the server name and port are refused before any socket is opened.
TEST(ConnectionEndToEndTest, OnlyOneLdapsURLIsEverTried) {
  testsupport::SilentListener plain;
  const std::string target = "127.0.0.1:" + std::to_string(plain.port());
  const std::string wrapped = std::to_string(65536 + plain.port());
  struct Case {
    std::string server;
    std::string port;
    std::string cause;
  };
  const Case kCases[] = {
      {"127.0.0.1:1,ldap://" + target, "0",
       "cannot use server URL \"ldaps://127.0.0.1:1,ldap://" + target +
           "\": the server name contains \",\""},
      {"127.0.0.1:1 ldap://" + target, "0",
       "cannot use server URL \"ldaps://127.0.0.1:1 ldap://" + target +
           "\": the server name contains white space or a control character"},
      {"127.0.0.1", wrapped,
       "cannot use server URL \"ldaps://127.0.0.1:" + wrapped + "\": the port " + wrapped +
           " is above 65535"},
  };
  for (const auto& c : kCases) {
    auto result = RunGroupsAt(c.server, c.port);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kConnectError) + c.cause + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(plain.HasPendingConnection()) << c.server << " port " << c.port;
  }
}

// An ldaprc in the working directory names the CA of a server nobody else trusts: the tool
// must not trust it. The same file in the home directory is the user's own and is honoured.
TEST(ConnectionEndToEndTest, WorkingDirectoryCannotNameTheCA) {
  const SlapdServer untrusted({.ldif = FixturePath("directory.ldif")});
  const std::string setting = "TLS_CACERT " + untrusted.ca_file() + "\n";
  for (const std::string name : {"ldaprc", ".ldaprc"}) {
    TempDir home, work;
    work.WriteFile(name, setting);
    auto result = RunZelkIn(work.path(), {"--json", "groups", "x*y"},
                            AccountSettings(home, untrusted.port()));
    EXPECT_EQ(result.out, "") << name;
    EXPECT_EQ(result.err, std::string(kConnectError) +
                              "Can't contact LDAP server: the server's certificate is not "
                              "trusted: its issuer is unknown\n")
        << name;
    EXPECT_EQ(result.status, 1) << name;
  }
  TempDir home, work;
  home.WriteFile(".ldaprc", setting);
  auto result = RunZelkIn(work.path(), {"--json", "groups", "x*y"},
                          AccountSettings(home, untrusted.port()));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Each way a TLS connect fails names its reason under the connect prefix and code 200; a
// server that speaks nothing newer than TLS 1.1 is refused.
TEST(ConnectionEndToEndTest, FailedTLSNamesTheReason) {
  const std::string trusted_ca = testsupport::TestDirectory().dir();
  const std::string ldif = FixturePath("directory.ldif");
  struct Case {
    testsupport::SlapdOptions server;
    std::string cause;
  };
  const Case kCases[] = {
      {{.ldif = ldif},
       "Can't contact LDAP server: the server's certificate is not trusted: its issuer is "
       "unknown"},
      {{.ldif = ldif, .ca_dir = trusted_ca, .dates = testsupport::CertificateDates::Expired},
       "Can't contact LDAP server: the server's certificate is not trusted: it has expired"},
      {{.ldif = ldif, .ca_dir = trusted_ca, .dates = testsupport::CertificateDates::NotYetValid},
       "Can't contact LDAP server: the server's certificate is not trusted: it is not valid yet"},
      {{.ldif = ldif, .ca_dir = trusted_ca, .san = "DNS:other.example.org"},
       "Can't contact LDAP server: the server's certificate is not valid for the host name "
       "\"127.0.0.1\""},
      {{.ldif = ldif, .ca_dir = trusted_ca, .plain = true},
       "Can't contact LDAP server: the server did not answer with TLS"},
  };
  for (const auto& c : kCases) {
    const SlapdServer server(c.server);
    TempDir home;
    Environment env = AccountSettings(home, server.port());
    env["LDAPTLS_CACERT"] = testsupport::TestDirectory().ca_file();
    auto result = RunZelk({"groups", "alice"}, env, "", 30);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kConnectError) + c.cause + "\n");
    EXPECT_EQ(result.status, 1);
  }
  // Servers of an older TLS, with a certificate the tool trusts: one that speaks nothing newer
  // than TLS 1.1 and refuses the versions the tool offers, and one that answers with a TLS 1.1
  // hello whatever the tool offered (a recorded one).
  const nlohmann::json kOldServers[] = {
      {{"tls_version", "TLSv1_1"}},
      {{"first_flight_hex", HexOf(ReadFile(std::string(ZELK_SOURCE_DIR) +
                                           "/fuzz/corpus/server_greeting/tls1_1-hello"))}},
  };
  for (const auto& scenario : kOldServers) {
    const testsupport::HostileServer old_server(scenario);
    TempDir home;
    Environment env = AccountSettings(home, old_server.port());
    env["LDAPTLS_CACERT"] = testsupport::HostileServerCertificates().ca_file;
    auto result = RunZelk({"groups", "alice"}, env, "", 30);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kConnectError) +
                              "Can't contact LDAP server: A packet with illegal or unsupported "
                              "version was received.\n")
        << scenario.dump().substr(0, 40);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(old_server.RequestKinds(), std::vector<std::string>{});
  }
}

// A server that cannot be reached is named with the host and port tried, the port of ldaps
// when none is configured, and the resolver's or the system's reason.
TEST(ConnectionEndToEndTest, UnreachedServerIsNamedWithTheReason) {
  const std::string closed = std::to_string(testsupport::ClosedLoopbackPort());
  struct Case {
    std::string server;
    std::string port;
    std::string cause;
  };
  const Case kCases[] = {
      {"127.0.0.1", closed, "cannot connect to 127.0.0.1 port " + closed + ": Connection refused"},
      {"[::1]", closed, "cannot connect to [::1] port " + closed + ": Connection refused"},
      {"127.0.0.1", "0", "cannot connect to 127.0.0.1 port 636: Connection refused"},
      {"no-such-host.invalid", "636",
       "cannot resolve no-such-host.invalid: Name or service not known"},
  };
  for (const auto& c : kCases) {
    auto result = RunGroupsAt(c.server, c.port);
    EXPECT_EQ(result.out, "") << c.server << " port " << c.port;
    EXPECT_EQ(result.err, std::string(kConnectError) + c.cause + "\n");
    EXPECT_EQ(result.status, 1) << c.server << " port " << c.port;
  }
}

// A resolver that never answers: the run, in network and mount namespaces of its own whose
// name server is tests/fixtures/silent_resolver.py, asks each question once (no second
// resolution for the diagnosis) and names the resolver's failure.
TEST(ConnectionEndToEndTest, UnansweredResolverIsAskedOnceAndNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount and to bind port 53";
  const TempDir files;
  const std::string resolv_conf =
      files.WriteFile("resolv.conf", "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n");
  const std::string record = files.path() + "/questions";
  TempDir home;
  Environment env = AccountSettings(home, 636);
  env["ZELK_LDAP_SERVER"] = "zelk-ldap.test";
  const auto result = testsupport::RunProgram(
      "/usr/bin/unshare",
      {"-n", "-m", "/bin/sh", "-c",
       "set -e; ip link set lo up; mount --make-rprivate /; mount --bind \"$1\" /etc/resolv.conf; "
       "/usr/bin/python3 \"$2\" \"$3\" </dev/null >/dev/null 2>&1 & "
       "i=0; while [ ! -s \"$3\" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done; "
       "shift 3; exec \"$@\"",
       "sh", resolv_conf, FixturePath("silent_resolver.py"), record, testsupport::ZelkBinary(),
       "groups", "alice"},
      env, "", 60);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string(kConnectError) +
                            "cannot resolve zelk-ldap.test: Temporary failure in name "
                            "resolution\n");
  EXPECT_EQ(result.status, 1);
  std::istringstream lines(ReadFile(record));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "ready");
  std::vector<std::string> questions;
  while (std::getline(lines, line)) questions.push_back(line);
  EXPECT_FALSE(questions.empty()) << "the resolver was never asked";
  std::vector<std::string> distinct = questions;
  std::ranges::sort(distinct);
  distinct.erase(std::ranges::unique(distinct).begin(), distinct.end());
  EXPECT_EQ(questions.size(), distinct.size()) << "a question was asked twice";
}

// Takes the full 60 seconds; ZELK_SKIP_SLOW=1 skips it on a developer's machine, CI runs it.
// The listener accepts TCP and never speaks TLS: the run ends at the bound, naming the place.
TEST(SlowConnectTest, SilentServerIsCutAtTheStandardBound) {
  if (const char* skip = std::getenv("ZELK_SKIP_SLOW"); skip != nullptr && std::string(skip) == "1") {
    GTEST_SKIP() << "ZELK_SKIP_SLOW=1";
  }
  testsupport::SilentListener silent;
  TempDir home;
  auto result = RunZelk({"groups", "alice"}, AccountSettings(home, silent.port()), "", 90);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string(kConnectError) + "no TLS session with 127.0.0.1 port " +
                            std::to_string(silent.port()) + " within 60 seconds\n");
  EXPECT_EQ(result.status, 1);
}

// Whether every connection `log` shows accepted ("conn=1000 fd=12 ACCEPT from ...") has been
// closed in it too ("conn=1000 fd=12 closed ...").
bool AllConnectionsClosed(const std::string& log) {
  static const std::regex kEvent(R"(conn=(\d+) fd=\d+ (ACCEPT|closed))");
  std::set<std::string> open;
  for (std::sregex_iterator at(log.begin(), log.end(), kEvent), end; at != end; ++at) {
    if ((*at)[2] == "ACCEPT") {
      open.insert((*at)[1]);
    } else {
      open.erase((*at)[1]);
    }
  }
  return open.empty();
}

// Where the server's log stands once every connection so far has closed, such as the one of
// the fixture's own start-up search, so that what follows belongs to the next run alone.
// Waits at most five seconds.
std::size_t QuietLogMark(const SlapdServer& server) {
  std::string log;
  for (int i = 0; i < 50; ++i) {
    log = ReadFile(server.log_file());
    if (AllConnectionsClosed(log)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return log.size();
}

// The server's log after a run: what it recorded of the connection once the process ended.
// Waits (at most five seconds) until the server has seen the connection close.
std::string LogOfRun(const SlapdServer& server, std::size_t from) {
  std::string log;
  for (int i = 0; i < 50; ++i) {
    log = ReadFile(server.log_file()).substr(from);
    if (log.find(" closed") != std::string::npos && AllConnectionsClosed(log)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return log;
}

// Success, a refused bind and a failed lookup all end without an unbind request: the
// connection ends with the process, which the server logs as a lost connection.
TEST(ConnectionEndToEndTest, NoUnbindOnAnyPath) {
  const SlapdServer server({.ldif = FixturePath("directory.ldif"), .log = true});
  struct Case {
    std::vector<std::string> args;
    std::string password;
    int status;
  };
  const Case kCases[] = {
      {{"--json", "groups", "x*y"}, testsupport::kQueryPassword, 0},
      {{"--json", "groups", "x*y"}, "wrong", 1},
      {{"--json", "groups", "nobody-at-all"}, testsupport::kQueryPassword, 1},
  };
  for (const auto& c : kCases) {
    TempDir home;
    Environment env = AccountSettings(home, server.port());
    env["LDAPTLS_CACERT"] = server.ca_file();
    env["ZELK_LDAP_BINDPASS"] = c.password;
    const std::size_t before = QuietLogMark(server);
    auto result = RunZelk(c.args, env, "", 30);
    EXPECT_EQ(result.status, c.status) << result.err;
    const std::string log = LogOfRun(server, before);
    EXPECT_NE(log.find(" BIND dn="), std::string::npos) << log;
    EXPECT_EQ(log.find(" UNBIND"), std::string::npos) << log;
    EXPECT_NE(log.find(" closed (connection lost)"), std::string::npos) << log;
  }
}

// A CA file that the settings name but that cannot be read is named with the reason, whether
// LDAPTLS_CACERT or the user's .ldaprc names it; nothing is sent to the server.
TEST(ConnectionEndToEndTest, UnreadableCAFileIsNamed) {
  testsupport::SilentListener server;
  TempDir files;
  const std::string missing = files.path() + "/missing/ca.pem";
  const std::string folder = files.path();
  struct Case {
    bool in_ldaprc;
    std::string path;
    std::string reason;
  };
  const Case kCases[] = {
      {false, missing, "No such file or directory"},
      {false, folder, "Is a directory"},
      {true, missing, "No such file or directory"},
      {true, folder, "Is a directory"},
  };
  for (const auto& c : kCases) {
    TempDir home;
    Environment env = AccountSettings(home, server.port());
    if (c.in_ldaprc) {
      home.WriteFile(".ldaprc", "TLS_CACERT " + c.path + "\n");
    } else {
      env["LDAPTLS_CACERT"] = c.path;
    }
    auto result = RunZelk({"groups", "alice"}, env, "", 30);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kConnectError) + "cannot read the CA file \"" + c.path +
                              "\": " + c.reason + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(server.HasPendingConnection()) << c.path;
  }
}

// A CA file its user may not read: as root the tool runs as nobody, for whom a file of
// root's with mode 600 is closed; any other user is refused a file of its own with mode 000.
TEST(ConnectionEndToEndTest, CAFileWithoutReadPermissionIsNamed) {
  TempDir files, home;
  const std::string ca = files.WriteFile("ca.pem", "");
  ASSERT_EQ(chmod(files.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(ca.c_str(), geteuid() == 0 ? 0600 : 0000), 0);
  Environment env = AccountSettings(home, 1);
  env["LDAPTLS_CACERT"] = ca;
  std::vector<std::string> args = {"groups", "alice"};
  const auto as_nobody = [&] {
    const testsupport::ProgramCopyForAnyUser binary(testsupport::ZelkBinary());
    return testsupport::RunProgram("/usr/bin/setpriv",
                                   {"--reuid=65534", "--regid=65534", "--clear-groups",
                                    binary.path(), "groups", "alice"},
                                   env, "", 30);
  };
  auto result = geteuid() == 0 ? as_nobody() : RunZelk(args, env, "", 30);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string(kConnectError) + "cannot read the CA file \"" + ca +
                            "\": Permission denied\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
