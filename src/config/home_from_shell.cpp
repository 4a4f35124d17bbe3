// Asks a shell for the home directory, the last resort when HOME and the account database fail.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "config/home_directory.hpp"

namespace {

constexpr auto kShellTimeLimit = std::chrono::seconds(10);
constexpr std::size_t kOutputLimit = 64 * 1024;

std::string Trimmed(const std::string& text) {
  const char* kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Starts /bin/sh in a session of its own (so without a controlling terminal), reading from
// /dev/null, its standard output into `output_fd`, its errors discarded. It gets none of our
// environment (no password variable): it prints a home directory only when it names an
// absolute one by itself, never the working directory that `cd` without HOME stays in.
int SpawnShell(pid_t& pid, int output_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char program[] = "sh", option[] = "-c";
  char script[] = "case ${HOME:-} in /*) cd -- \"$HOME\" && pwd ;; *) exit 1 ;; esac";
  char path[] = "PATH=/usr/bin:/bin";
  char* argv[] = {program, option, script, nullptr};
  char* env[] = {path, nullptr};
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, env);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

// Reads `fd` until its end or the deadline; false when the deadline passed first.
bool ReadUntilEnd(int fd, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + kShellTimeLimit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return true;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    if (output.size() < kOutputLimit) output.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

Result<std::string> HomeFromShell() {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    return std::unexpected(Error::Plain(std::string("cannot run sh: ") + std::strerror(errno)));
  }
  pid_t pid = 0;
  const int rc = SpawnShell(pid, pipe_fds[1]);
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    return std::unexpected(Error::Plain(std::string("cannot run sh: ") + std::strerror(rc)));
  }
  std::string output;
  const bool finished = ReadUntilEnd(pipe_fds[0], output);
  close(pipe_fds[0]);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished) {
    return std::unexpected(Error::Plain("sh did not report a home directory within 10 seconds"));
  }
  const std::string home = Trimmed(output);
  if (home.empty()) {
    return std::unexpected(Error::Plain("blank output when reading home directory"));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::unexpected(Error::Plain("sh failed while reading home directory"));
  }
  return home;
}
