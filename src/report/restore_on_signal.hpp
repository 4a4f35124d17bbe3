// Restores a terminal's modes when a signal ends the process in the middle of a terminal query.
#pragma once

#include <termios.h>

#include "common/ending_signals.hpp"

// While an instance lives, every signal that would end the process first puts `modes` back on
// the terminal `fd` (CleanupOnEndingSignal), so no signal during a query leaves the shell
// without echo and line editing. One instance at a time.
class ModesRestoredOnSignal {
 public:
  ModesRestoredOnSignal(int fd, const termios& modes);
  ModesRestoredOnSignal(const ModesRestoredOnSignal&) = delete;
  ModesRestoredOnSignal& operator=(const ModesRestoredOnSignal&) = delete;

 private:
  CleanupOnEndingSignal cleanup_;
};
