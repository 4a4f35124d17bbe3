// Runs the real zelk-ldap-query binary (or any program) with a controlled environment
// and captures what it writes and how it ends.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// What a finished program wrote and how it ended.
struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number when killed by a signal
  long max_rss_kib = 0;  // the largest resident set the process had, in KiB
};

// Whether a program's memory figures are its own. AddressSanitizer and ThreadSanitizer reserve
// terabytes of address space at start and pad, shadow or quarantine every allocation, so in those
// builds neither a limit on the address space nor a bound on the resident set says anything about
// the program; the optimised build checks them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryFiguresHold = false;
#else
inline constexpr bool kMemoryFiguresHold = true;
#endif

// The environment of a run: exactly these variables, nothing inherited.
using Environment = std::map<std::string, std::string>;

// The status with which a program of the sanitizer build ends after an error report.
inline constexpr int kSanitizerReportStatus = 99;

// Fails the running test when `program` ended with kSanitizerReportStatus or its standard
// error holds a sanitizer report, showing that report, so a fault in a child process fails
// the test that ran it whatever the test itself checks.
void ExpectNoSanitizerReport(const std::string& program, int status, const std::string& err);

// Waits for `pid` and returns its exit status, 128 + the signal number when a signal ended
// it, or 128 + SIGKILL when the caller `killed` it for running too long. Stores the process's
// largest resident set in `max_rss_kib` when that is given.
int WaitForExitStatus(pid_t pid, bool killed, long* max_rss_kib = nullptr);

// A minimal environment for the tool: PATH, TZ=UTC and LANG=C.UTF-8; HOME is set by callers.
Environment BaseEnvironment();

// Runs `program` with `args` (argv[0] is added), the given environment and standard input text.
// Standard input is a pipe holding `stdin_text`; output is captured through pipes.
// A run that takes longer than `timeout_seconds` is killed and reported with status 128+9.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const Environment& env, const std::string& stdin_text = "",
                         int timeout_seconds = 120);

// Where a run's standard output goes.
enum class OutputTarget {
  Captured,    // a pipe whose contents end up in ProgramResult::out
  DeviceFull,  // /dev/full: every write fails with ENOSPC
  ClosedPipe,  // a pipe whose reader is gone before the program starts: writes fail with EPIPE
  Closed,      // descriptor 1 closed, as after `>&-` in a shell
};

// Runs `program` like RunProgram with standard output going to `target`; `out` stays empty
// unless the target is Captured.
ProgramResult RunProgramInto(OutputTarget target, const std::string& program,
                             const std::vector<std::string>& args, const Environment& env,
                             const std::string& stdin_text = "", int timeout_seconds = 120);

// Runs the zelk-ldap-query binary of this build.
ProgramResult RunZelk(const std::vector<std::string>& args, const Environment& env,
                      const std::string& stdin_text = "", int timeout_seconds = 120);

// Path of the zelk-ldap-query binary of this build.
std::string ZelkBinary();

// Path of the test build of the binary whose wait for an answer ends after 2 seconds of the
// server's silence instead of 120.
std::string ShortSilenceZelkBinary();

// A fresh directory below TMPDIR (or /tmp), removed with everything inside when destroyed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `content` to `relative` below the directory, creating parent folders; returns its path.
  std::string WriteFile(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace testsupport
