// Spawns a program with pipes for its standard streams and collects its output.
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

// Runs a program with a given environment and input, and collects its output, exit status and peak
// memory. RunZelk and RunProgram both end in RunProgramInto, which spawns the child, serves its
// pipes in one poll loop until the output pipes close or time runs out, and then reaps it. The
// status and standard error are checked for sanitizer reports before the result is returned.
// Closed descriptors are set to -1 here, which lets the loop skip them and the final cleanup close
// whatever is left. TempDir is independent of this and owns a folder for the lifetime of the
// object.
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

// The text is searched as well as the status, because a sanitizer may report and let the program
// go on to exit normally. ADD_FAILURE marks the test as failed without leaving the function, so
// the caller still gets its result.
void ExpectNoSanitizerReport(const std::string& program, int status, const std::string& err) {
  const bool reported = err.find("ERROR: AddressSanitizer") != std::string::npos ||
                        err.find("ERROR: LeakSanitizer") != std::string::npos ||
                        err.find("WARNING: ThreadSanitizer") != std::string::npos ||
                        err.find(": runtime error: ") != std::string::npos;
  if (status == kSanitizerReportStatus || reported) {
    ADD_FAILURE() << "sanitizer report from " << program << " (status " << status << "):\n"
                  << err;
  }
}

// Blocks until the child ends and reaps it, so call it once per pid. A death by signal follows the
// shell's convention: SIGSEGV (11) gives 139.
int WaitForExitStatus(pid_t pid, bool killed, long* max_rss_kib) {
  int wstatus = 0;
  rusage usage{};
  wait4(pid, &wstatus, 0, &usage);
  // Linux counts ru_maxrss in KiB, so the value needs no conversion.
  if (max_rss_kib != nullptr) *max_rss_kib = usage.ru_maxrss;
  // The caller's timeout wins over the real status: the result is 137 even if the child ended by
  // itself just before the kill.
  if (killed) return 128 + SIGKILL;
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// The child sees only the variables passed to it, so the test runner's own locale, time zone and
// other settings do not reach it unless a test adds them.
Environment BaseEnvironment() {
  return {{"PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"},
          {"TZ", "UTC"},
          {"LANG", "C.UTF-8"}};
}

std::string ZelkBinary() { return ZELK_BINARY_PATH; }

std::string ShortSilenceZelkBinary() { return ZELK_SHORT_SILENCE_BINARY_PATH; }

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const Environment& env, const std::string& stdin_text,
                         int timeout_seconds) {
  return RunProgramInto(OutputTarget::Captured, program, args, env, stdin_text, timeout_seconds);
}

ProgramResult RunProgramInto(OutputTarget target, const std::string& program,
                             const std::vector<std::string>& args, const Environment& env,
                             const std::string& stdin_text, int timeout_seconds) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // O_CLOEXEC keeps the original pipe ends out of the child, while the copies made by dup2 stay
  // open. Otherwise the child would hold a write end of its own standard input and never see its
  // end.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  if (target == OutputTarget::DeviceFull) {
    // Opening /dev/full succeeds but each write to it fails with ENOSPC, as on a full disk.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else if (target == OutputTarget::Closed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // Without a reader the program's output goes nowhere, and the pipe's read end is closed before
  // the program starts, so its first write already fails.
  if (target != OutputTarget::Captured) CloseIfOpen(out_pipe[0]);

  std::vector<std::string> argv_storage{program};
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv and envp hold pointers into the strings of the storage vectors, so these must be complete
  // before the pointers are taken and must outlive posix_spawn.
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_storage;
  for (const auto& [k, v] : env) env_storage.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // The program is used as a path, without a search through PATH. The error number is returned in
  // rc, not in errno.
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in_pipe[0]);
  // The parent must give up its copies of the write ends, or its reads would never reach end of
  // file after the child ends.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (rc != 0) {
    close(in_pipe[1]);
    CloseIfOpen(out_pipe[0]);
    close(err_pipe[0]);
    throw std::runtime_error("posix_spawn failed for " + program);
  }

  ProgramResult result;
  int in_fd = in_pipe[1], out_fd = out_pipe[0], err_fd = err_pipe[0];
  // A blocking write of a long input could stall here while the child is itself stuck on a full
  // output pipe, and neither would move again.
  fcntl(in_fd, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  // With no input the child reads end of file at once.
  if (stdin_text.empty()) CloseIfOpen(in_fd);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  bool killed = false;
  // Only the output pipes keep the loop going; unsent input does not. When standard output is not
  // captured, out_fd is already -1 and standard error alone decides.
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // What was read before the timeout stays in the result, and the killed flag fixes the status
      // later.
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // After an interrupted poll the loop starts over and computes the remaining time again, so the
    // deadline does not move.
    if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        ssize_t w = write(in_fd, stdin_text.data() + written, stdin_text.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // Closing after the last byte gives the child its end of file. A failed write also ends
        // the feeding, and the rest of the input is dropped.
        if (w < 0 || written == stdin_text.size()) CloseIfOpen(in_fd);
        continue;
      }
      char buffer[65536];
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out_fd ? result.out : result.err;
      if (r > 0) {
        sink.append(buffer, static_cast<size_t>(r));
      } else {
        // End of file or a read error closes this stream, and its -1 keeps it out of the next
        // poll.
        CloseIfOpen(fds[i].fd == out_fd ? out_fd : err_fd);
      }
    }
  }
  // This comes before the wait: a child that has closed its outputs but still reads its input
  // would otherwise wait for more, and the parent for it.
  CloseIfOpen(in_fd);
  CloseIfOpen(out_fd);
  CloseIfOpen(err_fd);
  result.status = WaitForExitStatus(pid, killed, &result.max_rss_kib);
  ExpectNoSanitizerReport(program, result.status, result.err);
  return result;
}

ProgramResult RunZelk(const std::vector<std::string>& args, const Environment& env,
                      const std::string& stdin_text, int timeout_seconds) {
  return RunProgram(ZelkBinary(), args, env, stdin_text, timeout_seconds);
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the six X characters in
  // place, so afterwards pattern is the path of the new folder.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelk-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken permissions away from the folder; without them the owner could not list
  // or empty it. Errors go to ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& content) const {
  // The name must be relative: joining an absolute path would discard path_ and write outside the
  // folder. Missing parent folders are created, and an existing file is replaced.
  const std::filesystem::path target = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out << content;
  return target.string();
}

}  // namespace testsupport
