// Runs of the binary as an unprivileged user: from working directories that user cannot read or
// even search, with and without unshare refused as in containers, and under a process limit that
// refuses every new thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/hostile_runs.hpp"
#include "support/program_copy.hpp"
#include "support/slapd_server.hpp"

namespace {

using namespace hostiletest;

constexpr const char* kNobody = "65534";

// The table `groups alice` prints when the server finds group adm.
constexpr const char* kAdmTable =
    "Group   Description   Last Modification   \n"
    "adm                   \u2205                   \n";

// Files the unprivileged user may read: a CA file and a home directory of their own.
struct SharedFiles {
  testsupport::TempDir dir;
  std::string ca_file;
  std::string home;

  SharedFiles() {
    ca_file = dir.path() + "/ca.pem";
    std::filesystem::copy_file(testsupport::HostileServerCertificates().ca_file, ca_file);
    home = dir.path() + "/home";
    std::filesystem::create_directory(home);
    chmod(dir.path().c_str(), 0755);
    chmod(ca_file.c_str(), 0644);
    chmod(home.c_str(), 0777);
  }
};

// Runs `prefix` followed by the binary and `args` as user nobody, from `directory`, which root
// enters first. The programs run are copies that nobody may reach wherever the build lies.
testsupport::ProgramResult RunAsNobodyIn(const testsupport::ProgramCopyForAnyUser& binary,
                                         const std::string& directory,
                                         const std::vector<std::string>& prefix,
                                         const std::vector<std::string>& args,
                                         const testsupport::Environment& env) {
  std::vector<std::string> shell_args = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
                                         directory, "/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                                         std::string("--regid=") + kNobody, "--clear-groups"};
  shell_args.insert(shell_args.end(), prefix.begin(), prefix.end());
  shell_args.push_back(binary.path());
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  return testsupport::RunProgram("/bin/sh", shell_args, env, "", 20);
}

testsupport::Environment NobodyEnvironment(const testsupport::HostileServer& server,
                                           const SharedFiles& files) {
  testsupport::Environment env = HostileEnvironment(server, files.home);
  env["LDAPTLS_CACERT"] = files.ca_file;
  return env;
}

// Whatever the working directory allows, the run is the same, and an ldaprc there is never
// read: here it names a CA file that does not exist, which would end the run if it were.
TEST(UnprivilegedRunTest, AnyWorkingDirectoryWorks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  const testsupport::HostileServer server(Scenario({GroupEntry("adm", {"bob"}), Done()}));
  const SharedFiles files;
  const testsupport::ProgramCopyForAnyUser binary(testsupport::ZelkBinary());
  struct Case {
    std::string name;
    mode_t mode;
  };
  const Case kCases[] = {
      {"readable and searchable", 0755},
      {"searchable only", 0711},
      {"neither readable nor searchable", 0700},
      {"readable only", 0744},
  };
  for (const auto& c : kCases) {
    testsupport::TempDir work;
    work.WriteFile("ldaprc", "TLS_CACERT /nonexistent/ca.pem\n");
    work.WriteFile(".ldaprc", "TLS_CACERT /nonexistent/ca.pem\n");
    chmod((work.path() + "/ldaprc").c_str(), 0644);
    chmod((work.path() + "/.ldaprc").c_str(), 0644);
    chmod(work.path().c_str(), c.mode);
    const auto result = RunAsNobodyIn(binary, work.path(), {}, {"groups", "alice"},
                                      NobodyEnvironment(server, files));
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.out, kAdmTable) << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
  }
}

// Under a seccomp filter that refuses unshare, as the default profiles of container engines do,
// and without it, a run from a working directory that holds a hostile ldaprc and .ldaprc works
// the same, whether the user can read that directory or not even search it. The hostile files
// would turn certificate checks off and trust only the CA of another server: if they were read,
// the trusted server would be refused and the other one accepted. The user's own .ldaprc names
// the CA, so a file of the working directory, which the client reads later, would win.
TEST(UnprivilegedRunTest, WorkingDirectoryIsIgnoredWithAndWithoutUnshare) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  const testsupport::HostileServer trusted(Scenario({GroupEntry("adm", {"bob"}), Done()}));
  const testsupport::SlapdServer untrusted({.ldif = testsupport::FixturePath("directory.ldif")});
  const SharedFiles files;
  const testsupport::ProgramCopyForAnyUser binary(testsupport::ZelkBinary());
  const testsupport::ProgramCopyForAnyUser deny_unshare(ZELK_DENY_UNSHARE_PATH);
  const std::string other_ca = files.dir.path() + "/other-ca.pem";
  std::filesystem::copy_file(untrusted.ca_file(), other_ca);
  chmod(other_ca.c_str(), 0644);
  chmod(files.dir.WriteFile("home/.ldaprc", "TLS_CACERT " + files.ca_file + "\n").c_str(), 0644);
  testsupport::Environment env = HostileEnvironment(trusted, files.home);
  env.erase("LDAPTLS_CACERT");
  const std::string refused =
      "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": Can't contact "
      "LDAP server: the server's certificate is not trusted: its issuer is unknown\n";
  for (const bool unshare_denied : {false, true}) {
    struct Directory {
      mode_t mode;
      const char* name;
    };
    for (const auto& [mode, name] : {Directory{0755, "readable"}, Directory{0700, "unsearchable"}}) {
      testsupport::TempDir work;
      const std::string hostile = "TLS_REQCERT never\nTLS_CACERT " + other_ca + "\n";
      for (const char* file : {"ldaprc", ".ldaprc"}) {
        chmod(work.WriteFile(file, hostile).c_str(), 0644);
      }
      chmod(work.path().c_str(), mode);
      std::vector<std::string> prefix;
      if (unshare_denied) prefix.push_back(deny_unshare.path());
      const std::string what = std::string(unshare_denied ? "unshare refused" : "unshare allowed") +
                               ", " + name + " directory";
      const auto works = RunAsNobodyIn(binary, work.path(), prefix, {"groups", "alice"}, env);
      EXPECT_EQ(works.err, "") << what;
      EXPECT_EQ(works.out, kAdmTable) << what;
      EXPECT_EQ(works.status, 0) << what;
      testsupport::Environment other = env;
      other["ZELK_LDAP_SERVER_PORT"] = std::to_string(untrusted.port());
      const auto fails = RunAsNobodyIn(binary, work.path(), prefix, {"groups", "alice"}, other);
      EXPECT_EQ(fails.err, refused) << what;
      EXPECT_EQ(fails.out, "") << what;
      EXPECT_EQ(fails.status, 1) << what;
    }
  }
}

// When the system refuses the threads the connection needs, the run ends with a connection
// error that says so, not with an abort.
TEST(UnprivilegedRunTest, RefusedThreadIsAConnectionError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  const testsupport::HostileServer server(Scenario({GroupEntry("adm", {"bob"}), Done()}));
  const SharedFiles files;
  testsupport::Environment env = NobodyEnvironment(server, files);
  // The leak check of the sanitizer build needs a thread of its own at exit, which the limit
  // refuses as well; the other checks stay on.
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  const testsupport::ProgramCopyForAnyUser binary(testsupport::ZelkBinary());
  const auto result =
      RunAsNobodyIn(binary, "/", {"/usr/bin/prlimit", "--nproc=1"}, {"groups", "alice"}, env);
  EXPECT_EQ(result.err,
            "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": cannot set up "
            "the TLS client: cannot start a thread: Resource temporarily unavailable\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
