// Blocks SIGPIPE around a call into the client and takes one the call raised.
#include "connection/sigpipe_guard.hpp"

#include <pthread.h>

#include <ctime>

bool SigpipeIgnored() {
  struct sigaction disposition {};
  sigaction(SIGPIPE, nullptr, &disposition);
  return disposition.sa_handler == SIG_IGN;
}

SigpipeGuard::SigpipeGuard(bool needed) : active_(needed) {
  if (!active_) return;
  sigemptyset(&pipe_);
  sigaddset(&pipe_, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE pending before the guard isn't the call's own, so the destructor must leave it
  // pending.
  was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_, &old_mask_);
}

SigpipeGuard::~SigpipeGuard() {
  if (!active_) return;
  sigset_t pending;
  sigpending(&pending);
  if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
    const timespec no_wait{0, 0};
    // The zero timeout returns at once should another thread have taken a process-wide signal
    // first.
    sigtimedwait(&pipe_, nullptr, &no_wait);
  }
  // Restoring the whole mask, not just unblocking, keeps SIGPIPE blocked for a caller who had
  // blocked it.
  pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}
