// Runs a last clean-up when a signal ends the process: for what the tool leaves on a terminal
// while it works (changed modes, a transient line).
#pragma once

#include <signal.h>

#include <cstddef>

// While an instance lives, every signal whose default action ends the process (Ctrl-C, a
// hang-up, kill, SIGUSR1, a CPU limit, a real-time signal ...) first calls `cleanup` and then
// ends the process as it would have (default action, same signal). `cleanup` runs in a signal
// handler, so it may make async-signal-safe calls only. A signal that is ignored or handled
// elsewhere (ignored since start under nohup, or SIGPIPE) keeps its disposition. Instances
// nest: a signal runs the clean-up of every living instance, the one made last first when they
// end in the reverse order of their making. At most kMaxLivingCleanups live at once; one more
// is a fault of the program, which then aborts.
class CleanupOnEndingSignal {
 public:
  static constexpr std::size_t kMaxLivingCleanups = 8;

  explicit CleanupOnEndingSignal(void (*cleanup)());
  ~CleanupOnEndingSignal();
  CleanupOnEndingSignal(const CleanupOnEndingSignal&) = delete;
  CleanupOnEndingSignal& operator=(const CleanupOnEndingSignal&) = delete;

 private:
  std::size_t slot_;  // where the handler finds `cleanup`
};
