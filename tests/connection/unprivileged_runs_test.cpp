// Runs of the binary as an unprivileged user: from working directories that user cannot read or
// even search, and under a process limit that refuses every new thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/hostile_runs.hpp"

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
// enters first.
testsupport::ProgramResult RunAsNobodyIn(const std::string& directory,
                                         const std::vector<std::string>& prefix,
                                         const std::vector<std::string>& args,
                                         const testsupport::Environment& env) {
  std::vector<std::string> shell_args = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
                                         directory, "/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                                         std::string("--regid=") + kNobody, "--clear-groups"};
  shell_args.insert(shell_args.end(), prefix.begin(), prefix.end());
  shell_args.push_back(testsupport::ZelkBinary());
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
    const auto result = RunAsNobodyIn(work.path(), {}, {"groups", "alice"},
                                      NobodyEnvironment(server, files));
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.out, kAdmTable) << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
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
  const auto result =
      RunAsNobodyIn("/", {"/usr/bin/prlimit", "--nproc=1"}, {"groups", "alice"}, env);
  EXPECT_EQ(result.err,
            "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": cannot set up "
            "the TLS client: cannot start a thread: Resource temporarily unavailable\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
