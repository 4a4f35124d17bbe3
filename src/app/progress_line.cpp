// The progress line of a long lookup: its words, when it may show, and its ticking thread.
#include "app/progress_line.hpp"

#include <unistd.h>

#include <atomic>
#include <utility>

#include "common/thread_start.hpp"

namespace {

// How often the ticking thread looks at the clock; kProgressInterval throttles the writes.
constexpr std::chrono::milliseconds kTickPeriod{50};

// Carriage return, then erase from the cursor to the end of the line.
constexpr std::string_view kLineStart = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";

std::string Number(std::size_t value) { return std::to_string(value); }

// Whether a line erased on signals shows on standard error now.
std::atomic<bool> g_line_shown{false};

// The clean-up of a signal that ends the process: erases the line unless the process has gone
// to the background meanwhile. write, tcgetpgrp and getpgrp are async-signal-safe.
void EraseShownLine() {
  if (!g_line_shown.load() || tcgetpgrp(2) != getpgrp()) return;
  [[maybe_unused]] const ssize_t written = write(2, "\r\x1b[K", 4);
}

}  // namespace

std::string ProgressText(const ProgressState& state, std::chrono::steady_clock::duration elapsed) {
  switch (state.stage) {
    case ProgressState::Stage::SearchingGroups: {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
      return "Searching for groups: " + std::to_string(seconds) + " s";
    }
    case ProgressState::Stage::ReceivingRanges:
      return "Receiving member lists: " + Number(state.done) + " of " + Number(state.total) +
             " complete, " + Number(state.names) + " names";
    case ProgressState::Stage::ResolvingMembers:
      return "Resolving members: " + Number(state.done) + " of " + Number(state.total);
  }
  return "";
}

bool ProgressLineWanted(const EnvironmentLookup& env, bool stderr_is_terminal) {
  const std::string term = env("TERM");
  return stderr_is_terminal && !term.empty() && !term.starts_with("dumb");
}

ProgressLine::ProgressLine(std::unique_ptr<Terminal> terminal, ColumnsQuery columns,
                           TimePoint start)
    : terminal_(std::move(terminal)), columns_(columns), start_(start) {}

ProgressLine::~ProgressLine() { Erase(); }

void ProgressLine::SetState(const ProgressState& state) {
  const std::lock_guard lock(mutex_);
  state_ = state;
}

void ProgressLine::MemberRangesReceived(std::size_t done, std::size_t total, std::size_t names) {
  SetState({ProgressState::Stage::ReceivingRanges, done, total, names});
}

void ProgressLine::MembersResolved(std::size_t done, std::size_t total) {
  SetState({ProgressState::Stage::ResolvingMembers, done, total, 0});
}

void ProgressLine::Tick(TimePoint now) {
  if (!terminal_) return;
  std::string bytes;
  {
    const std::lock_guard lock(mutex_);
    if (stopped_ || now - start_ < kProgressDelay) return;
    if (shown_ && now - last_update_ < kProgressInterval) return;
    std::string text = ProgressText(state_, now - start_);
    // A line wider than the terminal would wrap, and the erase would reach its last row only.
    // The width is taken anew each time: a window made narrower during the lookup gets a
    // shorter line at the next update.
    const std::optional<int> columns = columns_ ? columns_() : std::nullopt;
    if (columns && *columns > 1 && text.size() >= static_cast<std::size_t>(*columns)) {
      text.resize(static_cast<std::size_t>(*columns) - 1);
    }
    if (shown_ && text == last_text_) return;
    if (!terminal_->InForegroundProcessGroup()) return;
    shown_ = true;
    if (signal_cleanup_) g_line_shown = true;
    last_update_ = now;
    last_text_ = text;
    bytes.append(kLineStart).append(text).append(kEraseToEnd);
  }
  // Written outside the lock, so a terminal held by flow control (Ctrl-S) never stalls the
  // lookup; Erase waits for this write by joining the thread.
  terminal_->Write(bytes);
}

void ProgressLine::StartTicking() {
  if (!terminal_ || ticker_.joinable()) return;
  auto ticker = StartThread([this] {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kTickPeriod, [this] { return stopped_; })) {
      lock.unlock();
      Tick(std::chrono::steady_clock::now());
      lock.lock();
    }
  });
  if (ticker) ticker_ = std::move(*ticker);
}

void ProgressLine::Erase() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
  if (ticker_.joinable()) ticker_.join();
  bool shown = false;
  {
    const std::lock_guard lock(mutex_);
    shown = std::exchange(shown_, false);
  }
  if (shown && terminal_->InForegroundProcessGroup()) {
    terminal_->Write(std::string(kLineStart) + std::string(kEraseToEnd));
  }
  if (signal_cleanup_) {
    g_line_shown = false;
    signal_cleanup_.reset();
  }
}

void ProgressLine::EraseOnEndingSignal() {
  const std::lock_guard lock(mutex_);
  if (terminal_ && !stopped_ && !signal_cleanup_) signal_cleanup_.emplace(EraseShownLine);
}

std::unique_ptr<ProgressLine> StartProgressLine() {
  const bool wanted = ProgressLineWanted(ProcessEnvironment, IsTerminal(2));
  auto line = std::make_unique<ProgressLine>(wanted ? OpenStandardErrorTerminal() : nullptr,
                                             [] { return TerminalColumns(2); },
                                             std::chrono::steady_clock::now());
  if (wanted) line->EraseOnEndingSignal();
  line->StartTicking();
  return line;
}
