// Restores a terminal's modes when a signal ends the process in the middle of a terminal query.
#pragma once

#include <signal.h>
#include <termios.h>

#include <iterator>

// While an instance lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT first put `modes` back on the
// terminal `fd` and then end the process as they would have (default action, same signal), so
// Ctrl-C during a query never leaves the shell without echo and line editing. One at a time.
class ModesRestoredOnSignal {
 public:
  ModesRestoredOnSignal(int fd, const termios& modes);
  ~ModesRestoredOnSignal();
  ModesRestoredOnSignal(const ModesRestoredOnSignal&) = delete;
  ModesRestoredOnSignal& operator=(const ModesRestoredOnSignal&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  struct sigaction previous_[std::size(kSignals)] = {};
};
