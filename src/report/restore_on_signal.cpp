// Signal handlers that restore terminal modes and then let the signal end the process.
#include "report/restore_on_signal.hpp"

#include <unistd.h>

namespace {

// What the handler restores; written only while the handlers are not installed.
int g_fd = -1;
termios g_modes{};

// Only async-signal-safe calls: tcsetattr, then raise. SA_RESETHAND has put the default
// action back, so the signal raised again ends the process as soon as the handler returns
// (the four signals stay blocked until then).
void RestoreAndReraise(int signal_number) {
  tcsetattr(g_fd, TCSANOW, &g_modes);
  raise(signal_number);
}

}  // namespace

ModesRestoredOnSignal::ModesRestoredOnSignal(int fd, const termios& modes) {
  g_fd = fd;
  g_modes = modes;
  struct sigaction action {};
  action.sa_handler = RestoreAndReraise;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &action, &previous_[i]);
    // A signal the process ignores (a background job started with nohup) stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &previous_[i], nullptr);
  }
}

ModesRestoredOnSignal::~ModesRestoredOnSignal() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &previous_[i], nullptr);
  }
}
