// Runs the real binary against a server that never answers and looks at the waiting process
// from outside: its argument list, its core dump limit and its standard descriptors.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_sockets.hpp"
#include "support/run_program.hpp"

namespace {

constexpr std::string_view kSecret = "s3cret-pw";

std::string ReadProcFile(pid_t pid, const std::string& name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string DescriptorTarget(pid_t pid, int fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  return n < 0 ? "(unreadable)" : std::string(target, static_cast<std::size_t>(n));
}

// The binary, started with `args` and the descriptors in `closed` closed (the others read and
// write /dev/null), killed when the test is done with it.
class WaitingRun {
 public:
  WaitingRun(const std::vector<std::string>& args, const testsupport::Environment& env,
             const std::vector<int>& closed) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
      if (std::ranges::find(closed, fd) != closed.end()) {
        posix_spawn_file_actions_addclose(&actions, fd);
      } else {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
      }
    }
    std::vector<std::string> storage{testsupport::ZelkBinary()};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_storage;
    for (const auto& [name, value] : env) env_storage.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : env_storage) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn(&pid_, storage[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
  }
  ~WaitingRun() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  WaitingRun(const WaitingRun&) = delete;
  WaitingRun& operator=(const WaitingRun&) = delete;

  pid_t pid() const { return pid_; }

  // The argument list once the binary runs and no longer shows the password, or as it is
  // after ten seconds.
  std::string SettledCommandLine() const {
    const std::string binary = testsupport::ZelkBinary();
    std::string cmdline;
    for (int round = 0; round < 200; ++round) {
      cmdline = ReadProcFile(pid_, "cmdline");
      if (cmdline.starts_with(binary + '\0') && cmdline.find(kSecret) == std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return cmdline;
  }

 private:
  pid_t pid_ = -1;
};

// Every spelling of the password option is blanked as soon as it is read, core dumps are off
// for the whole run, and closed standard descriptors are /dev/null, never the directory socket.
TEST(ProcessGuardTest, WaitingRunShowsNoPasswordDumpsNoCoreAndHasStandardDescriptors) {
  testsupport::SilentListener listener;
  testsupport::TempDir home;
  auto env = testsupport::BaseEnvironment();
  env["HOME"] = home.path();
  env["ZELK_LDAP_SERVER"] = "127.0.0.1";
  env["ZELK_LDAP_SERVER_PORT"] = std::to_string(listener.port());
  env["ZELK_LDAP_BINDDN"] = "cn=reader,dc=example,dc=org";
  const std::string secret(kSecret);
  const std::string blank(kSecret.size(), 'x');
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
    std::vector<int> closed;
  };
  const Case cases[] = {
      {{"--bindpw", secret, "groups", "alice"}, {"--bindpw", blank, "groups", "alice"}, {1}},
      {{"--bindpw=" + secret, "g", "alice"}, {"--bindpw=" + blank, "g", "alice"}, {2}},
      {{"-p", secret, "groups", "alice"}, {"-p", blank, "groups", "alice"}, {1, 2}},
      {{"-bindpw=" + secret, "g", "alice"}, {"-bindpw=" + blank, "g", "alice"}, {0, 1, 2}},
      {{"-p=" + secret, "members", "adm"}, {"-p=" + blank, "members", "adm"}, {0}},
  };
  for (const Case& c : cases) {
    const std::string name = testing::PrintToString(c.args);
    WaitingRun run(c.args, env, c.closed);
    ASSERT_GT(run.pid(), 0) << name;
    std::string want = testsupport::ZelkBinary() + '\0';
    for (const std::string& arg : c.shown) want += arg + '\0';
    EXPECT_EQ(run.SettledCommandLine(), want) << name;
    const std::string limits = ReadProcFile(run.pid(), "limits");
    constexpr std::string_view kNoCore =
        "Max core file size        0                    0                    bytes";
    EXPECT_NE(limits.find(kNoCore), std::string::npos) << name << "\n" << limits;
    // Descriptors of a process that is not dumpable can be looked at by root only.
    if (geteuid() != 0) continue;
    for (int fd : c.closed) EXPECT_EQ(DescriptorTarget(run.pid(), fd), "/dev/null") << name;
  }
}

}  // namespace
