// Runs the binary in a private mount namespace whose system-wide client configuration and root
// store are the test's own, to check where trust comes from when nothing names a CA.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/hostile_runs.hpp"
#include "support/slapd_server.hpp"

namespace {

using namespace hostiletest;

constexpr const char* kAdmTable =
    "Group   Description   Last Modification   \n"
    "adm                   \u2205                   \n";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Runs the binary with `args` in a mount namespace of its own, where /etc/ldap holds only the
// ldap.conf of `ldap_dir` and /etc/ssl/certs only the ca-certificates.crt of `certs_dir`.
testsupport::ProgramResult RunWithSystemFiles(const std::string& ldap_dir,
                                              const std::string& certs_dir,
                                              const std::vector<std::string>& args,
                                              const testsupport::Environment& env) {
  std::vector<std::string> unshare_args = {
      "-m", "/bin/sh", "-c",
      "mount --make-rprivate / && mount --bind \"$1\" /etc/ldap && "
      "mount --bind \"$2\" /etc/ssl/certs && shift 2 && exec \"$@\"",
      "sh", ldap_dir, certs_dir, testsupport::ZelkBinary()};
  unshare_args.insert(unshare_args.end(), args.begin(), args.end());
  return testsupport::RunProgram("/usr/bin/unshare", unshare_args, env, "", 30);
}

// With an empty ldap.conf and no CA in the environment or the user's files, the system's root
// store decides: here it holds the server's CA, and the run prints its report. A CA named in
// any of those places replaces the store, so the same server is then refused.
TEST(SystemTrustTest, RootStoreIsTrustedUnlessACAIsNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  if (!std::filesystem::is_directory("/etc/ldap") ||
      !std::filesystem::is_directory("/etc/ssl/certs") ||
      testsupport::RunProgram("/usr/bin/unshare", {"-m", "/bin/true"}, {}).status != 0) {
    GTEST_SKIP() << "needs a mount namespace and the folders /etc/ldap and /etc/ssl/certs";
  }
  const testsupport::HostileServer server(Scenario({GroupEntry("adm", {"bob"}), Done()}));
  const std::string other_ca = testsupport::TestDirectory().ca_file();
  const testsupport::TempDir certs;
  certs.WriteFile("ca-certificates.crt",
                  ReadFile("/etc/ssl/certs/ca-certificates.crt") +
                      ReadFile(testsupport::HostileServerCertificates().ca_file));
  const testsupport::TempDir other_ca_dir;
  other_ca_dir.WriteFile("ca.pem", ReadFile(other_ca));

  const std::string refused =
      "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": Can't contact "
      "LDAP server: the server's certificate is not trusted: its issuer is unknown\n";
  struct Case {
    std::string name;
    std::string ldap_conf;
    std::string user_rc;
    std::string env_name;
    std::string env_value;
    std::string out;
    std::string err;
  };
  const Case kCases[] = {
      {"nothing names a CA", "", "", "", "", kAdmTable, ""},
      {"ldap.conf names a CA", "TLS_CACERT " + other_ca + "\n", "", "", "", "", refused},
      {"~/.ldaprc names a CA", "", "TLS_CACERT " + other_ca + "\n", "", "", "", refused},
      {"LDAPTLS_CACERT", "", "", "LDAPTLS_CACERT", other_ca, "", refused},
      {"LDAPTLS_CACERTDIR", "", "", "LDAPTLS_CACERTDIR", other_ca_dir.path(), "", refused},
  };
  for (const auto& c : kCases) {
    const testsupport::TempDir ldap_dir, home;
    ldap_dir.WriteFile("ldap.conf", c.ldap_conf);
    if (!c.user_rc.empty()) home.WriteFile(".ldaprc", c.user_rc);
    testsupport::Environment env = HostileEnvironment(server, home.path());
    env.erase("LDAPTLS_CACERT");
    if (!c.env_name.empty()) env[c.env_name] = c.env_value;
    const auto result = RunWithSystemFiles(ldap_dir.path(), certs.path(), {"groups", "alice"}, env);
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.status, c.err.empty() ? 0 : 1) << c.name;
  }
}

}  // namespace
