// Restores a terminal's modes when a signal ends the process in the middle of a terminal query.
#pragma once

#include <signal.h>
#include <termios.h>

#include <utility>
#include <vector>

// While an instance lives, every signal whose default action ends the process (Ctrl-C, a
// hang-up, kill, SIGUSR1, a CPU limit, a real-time signal ...) first puts `modes` back on the
// terminal `fd` and then ends the process as it would have (default action, same signal), so
// no signal during a query leaves the shell without echo and line editing. A signal that is
// ignored or handled elsewhere (ignored since start under nohup, or SIGPIPE) keeps its
// disposition. One instance at a time.
class ModesRestoredOnSignal {
 public:
  ModesRestoredOnSignal(int fd, const termios& modes);
  ~ModesRestoredOnSignal();
  ModesRestoredOnSignal(const ModesRestoredOnSignal&) = delete;
  ModesRestoredOnSignal& operator=(const ModesRestoredOnSignal&) = delete;

 private:
  // The signals taken over, with the disposition each had before.
  std::vector<std::pair<int, struct sigaction>> taken_;
};
