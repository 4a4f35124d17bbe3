// Signal handlers that run a clean-up and then let the signal end the process.
#include "common/ending_signals.hpp"

#include <array>

namespace {

// The signals whose default action ends the process and that a handler can catch; the
// real-time signals, whose range the C library decides at run time, are added to these.
constexpr std::array kEndingSignals = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

std::vector<int> EndingSignals() {
  std::vector<int> signals(kEndingSignals.begin(), kEndingSignals.end());
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) signals.push_back(real_time);
  return signals;
}

// The clean-up of the living instance; written only while no handler is installed.
void (*g_cleanup)() = nullptr;

// SA_RESETHAND has put the default action back, so the signal raised again ends the process
// as soon as the handler returns (every taken signal stays blocked until then, so a second
// one cannot cut the first short).
void CleanUpAndReraise(int signal_number) {
  g_cleanup();
  raise(signal_number);
}

}  // namespace

CleanupOnEndingSignal::CleanupOnEndingSignal(void (*cleanup)()) {
  g_cleanup = cleanup;
  const std::vector<int> signals = EndingSignals();
  struct sigaction action {};
  action.sa_handler = CleanUpAndReraise;
  sigemptyset(&action.sa_mask);
  for (int signal_number : signals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESETHAND;
  taken_.reserve(signals.size());
  for (int signal_number : signals) {
    // Only a signal at its default action is taken over: one ignored since start (a job
    // started with nohup) stays ignored, and one with a handler of its own keeps it.
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0) continue;
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
    if (sigaction(signal_number, &action, nullptr) == 0) {
      taken_.emplace_back(signal_number, previous);
    }
  }
}

CleanupOnEndingSignal::~CleanupOnEndingSignal() {
  for (const auto& [signal_number, previous] : taken_) sigaction(signal_number, &previous, nullptr);
}
