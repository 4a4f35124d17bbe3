// Keeps SIGPIPE from a write to a closed connection from ending the process during a call into
// the client.
#pragma once

#include <signal.h>

// True when the process ignores SIGPIPE, so a write to a closed connection simply fails.
bool SigpipeIgnored();

// Turns SIGPIPE from a write to a connection the server has closed into the write error the
// client then reports, instead of the end of the process: the signal is blocked on this thread
// while the guard lives, and one raised meanwhile is taken before the old mask returns. A guard
// that is not `needed` (the process ignores SIGPIPE, as the program does) makes no system call;
// a member lookup makes two guarded calls per account.
class SigpipeGuard {
 public:
  explicit SigpipeGuard(bool needed);
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  bool active_ = false;
  sigset_t pipe_{};
  sigset_t old_mask_{};
  bool was_pending_ = false;
};
