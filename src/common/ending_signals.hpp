// Runs a last clean-up when a signal ends the process: for what the tool leaves on a terminal
// while it works (changed modes, a transient line).
#pragma once

#include <signal.h>

#include <utility>
#include <vector>

// While an instance lives, every signal whose default action ends the process (Ctrl-C, a
// hang-up, kill, SIGUSR1, a CPU limit, a real-time signal ...) first calls `cleanup` and then
// ends the process as it would have (default action, same signal). `cleanup` runs in a signal
// handler, so it may make async-signal-safe calls only. A signal that is ignored or handled
// elsewhere (ignored since start under nohup, or SIGPIPE) keeps its disposition. One instance
// at a time.
class CleanupOnEndingSignal {
 public:
  explicit CleanupOnEndingSignal(void (*cleanup)());
  ~CleanupOnEndingSignal();
  CleanupOnEndingSignal(const CleanupOnEndingSignal&) = delete;
  CleanupOnEndingSignal& operator=(const CleanupOnEndingSignal&) = delete;

 private:
  // The signals taken over, with the disposition each had before.
  std::vector<std::pair<int, struct sigaction>> taken_;
};
