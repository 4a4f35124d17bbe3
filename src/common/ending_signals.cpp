// Signal handlers that run the living clean-ups and then let the signal end the process.
#include "common/ending_signals.hpp"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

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

using Cleanup = void (*)();
static_assert(std::atomic<Cleanup>::is_always_lock_free, "a signal handler reads the slots");

// The clean-ups of the living instances, one slot each; empty slots hold null. A handler may
// run on any thread while another makes or ends an instance, so each slot is read and written
// whole.
std::array<std::atomic<Cleanup>, CleanupOnEndingSignal::kMaxLivingCleanups> g_cleanups{};

std::mutex g_mutex;  // guards what follows
std::array<bool, CleanupOnEndingSignal::kMaxLivingCleanups> g_slot_taken{};
std::size_t g_living = 0;
// The signals taken over while any instance lives, with the disposition each had before.
std::vector<std::pair<int, struct sigaction>> g_taken;

// SA_RESETHAND has put the default action back, so the signal raised again ends the process
// as soon as the handler returns (every taken signal stays blocked until then, so a second
// one cannot cut the first short).
void CleanUpAndReraise(int signal_number) {
  for (std::size_t slot = g_cleanups.size(); slot-- > 0;) {
    if (const Cleanup cleanup = g_cleanups[slot].load()) cleanup();
  }
  raise(signal_number);
}

void TakeOverEndingSignals() {
  const std::vector<int> signals = EndingSignals();
  struct sigaction action {};
  action.sa_handler = CleanUpAndReraise;
  sigemptyset(&action.sa_mask);
  for (int signal_number : signals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESETHAND;
  g_taken.reserve(signals.size());
  for (int signal_number : signals) {
    // Only a signal at its default action is taken over: one ignored since start (a job
    // started with nohup) stays ignored, and one with a handler of its own keeps it.
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0) continue;
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
    if (sigaction(signal_number, &action, nullptr) == 0) {
      g_taken.emplace_back(signal_number, previous);
    }
  }
}

void GiveBackEndingSignals() {
  for (const auto& [signal_number, previous] : g_taken) {
    sigaction(signal_number, &previous, nullptr);
  }
  g_taken.clear();
}

}  // namespace

CleanupOnEndingSignal::CleanupOnEndingSignal(void (*cleanup)()) {
  const std::lock_guard lock(g_mutex);
  slot_ = 0;
  while (slot_ < g_slot_taken.size() && g_slot_taken[slot_]) ++slot_;
  if (slot_ == g_slot_taken.size()) std::abort();
  g_slot_taken[slot_] = true;
  g_cleanups[slot_].store(cleanup);
  if (g_living++ == 0) TakeOverEndingSignals();
}

CleanupOnEndingSignal::~CleanupOnEndingSignal() {
  const std::lock_guard lock(g_mutex);
  g_cleanups[slot_].store(nullptr);
  g_slot_taken[slot_] = false;
  if (--g_living == 0) GiveBackEndingSignals();
}
