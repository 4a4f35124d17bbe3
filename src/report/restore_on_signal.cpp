// The clean-up that puts a terminal's modes back when a signal ends the process.
#include "report/restore_on_signal.hpp"

namespace {

// What the clean-up restores; written only while no instance lives.
int g_fd = -1;
termios g_modes{};

// tcsetattr is async-signal-safe.
void RestoreModes() { tcsetattr(g_fd, TCSANOW, &g_modes); }

// Sets what RestoreModes restores, before the handlers are installed.
void (*Remember(int fd, const termios& modes))() {
  g_fd = fd;
  g_modes = modes;
  return RestoreModes;
}

}  // namespace

ModesRestoredOnSignal::ModesRestoredOnSignal(int fd, const termios& modes)
    : cleanup_(Remember(fd, modes)) {}
