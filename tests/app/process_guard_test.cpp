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
// write /dev/null, or standard output goes to `out` when given), killed when the test is done
// with it.
class WaitingRun {
 public:
  WaitingRun(const std::vector<std::string>& args, const testsupport::Environment& env,
             const std::vector<int>& closed, int out = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
      if (fd == 1 && out >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out, 1);
      } else if (std::ranges::find(closed, fd) != closed.end()) {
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

// A pipe that nobody reads and that is already full: a program writing to it waits.
class FullPipe {
 public:
  FullPipe() {
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    const std::string block(4096, 'x');
    while (write(fds_[1], block.data(), block.size()) > 0) {
    }
    // The writer shares the pipe's flags: it must wait, not fail with EAGAIN.
    fcntl(fds_[1], F_SETFL, 0);
  }
  ~FullPipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;
  int write_end() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
};

// Runs that end soon after reading the password are blanked as well: shell completion, which
// starts the program with the words typed so far, and a usage error after the password. Each
// waits on a full pipe when it writes its output, long after the arguments were read.
TEST(ProcessGuardTest, ShortRunsShowNoPasswordEither) {
  testsupport::TempDir home;
  auto env = testsupport::BaseEnvironment();
  env["HOME"] = home.path();
  const std::string secret(kSecret);
  const std::string blank(kSecret.size(), 'x');
  const std::string complete = "--generate-shell-completion";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{"--bindpw", secret, complete}, {"--bindpw", blank, complete}},
      {{"--bindpw", secret, "groups", complete}, {"--bindpw", blank, "groups", complete}},
      {{"members", "-p=" + secret, "-w", complete}, {"members", "-p=" + blank, "-w", complete}},
      {{"--bindpw", secret, "--bogus", "groups"}, {"--bindpw", blank, "--bogus", "groups"}},
  };
  for (const Case& c : cases) {
    const std::string name = testing::PrintToString(c.args);
    FullPipe out;
    WaitingRun run(c.args, env, {}, out.write_end());
    ASSERT_GT(run.pid(), 0) << name;
    std::string want = testsupport::ZelkBinary() + '\0';
    for (const std::string& arg : c.shown) want += arg + '\0';
    EXPECT_EQ(run.SettledCommandLine(), want) << name;
  }
}

}  // namespace
