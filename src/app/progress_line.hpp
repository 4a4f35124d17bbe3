// A transient line on standard error's terminal that shows how far a long lookup has come.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/ending_signals.hpp"
#include "common/environment.hpp"
#include "directory/lookup_progress.hpp"
#include "report/terminal.hpp"

// How long a lookup runs before its progress line appears, and how often the line changes.
inline constexpr std::chrono::milliseconds kProgressDelay{1000};
inline constexpr std::chrono::milliseconds kProgressInterval{250};

// How far a lookup has come, as the line shows it.
struct ProgressState {
  enum class Stage { SearchingGroups, ReceivingRanges, ResolvingMembers };
  Stage stage = Stage::SearchingGroups;
  std::size_t done = 0;
  std::size_t total = 0;
  std::size_t names = 0;  // member names received in ranges so far
};

// Returns the words of the line for `state` after `elapsed`: fixed words and numbers only, so
// nothing the server sent can reach the terminal.
std::string ProgressText(const ProgressState& state, std::chrono::steady_clock::duration elapsed);

// Returns true when a progress line may be shown on standard error: it is a terminal
// (`stderr_is_terminal`) whose TERM in `env` is set, not empty and does not begin with "dumb",
// since the line is erased with an escape sequence that only a known terminal understands.
// NO_COLOR and the other colour switches do not matter: the line holds no colour.
bool ProgressLineWanted(const EnvironmentLookup& env, bool stderr_is_terminal);

// The line itself. It appears once the lookup has run for kProgressDelay, changes at most once
// per kProgressInterval, each time with a single write of CR, the text and erase-to-end-of-line,
// and is erased (CR, erase-to-end-of-line) by Erase, which the action calls before it writes
// the report or a diagnostic. Without a terminal it does nothing.
class ProgressLine final : public LookupProgress {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Returns the terminal's width now, when known.
  using ColumnsQuery = std::function<std::optional<int>()>;

  // A line on `terminal` (none: a line that never shows) for a lookup that starts at `start`.
  // `columns` is asked for the terminal's width at each update, since the window may change
  // size during the lookup: the text is cut to fit one row, so the erase reaches all of it.
  ProgressLine(std::unique_ptr<Terminal> terminal, ColumnsQuery columns, TimePoint start);
  // Erases the line, as Erase does.
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void MemberRangesReceived(std::size_t done, std::size_t total, std::size_t names) override;
  void MembersResolved(std::size_t done, std::size_t total) override;

  // Writes the line as it stands at `now`, unless it is too early, too soon after the last
  // update, unchanged, or the process is not in the terminal's foreground process group (a
  // background job leaves the terminal alone).
  void Tick(TimePoint now);

  // Calls Tick with the steady clock from a thread of its own, several times a second, until
  // Erase. The thread lets the line appear and move also while the lookup waits for one long
  // answer (a group entry with millions of names is one message, read inside the client
  // library), when the lookup itself cannot tick. When no thread can be started there is no
  // line.
  void StartTicking();

  // Stops the ticking and removes the line from the terminal when it was shown; afterwards
  // nothing more is written.
  void Erase();

  // For a line on standard error (descriptor 2): until Erase, a signal that ends the process
  // first erases the line when it shows (CleanupOnEndingSignal), so that the shell's prompt
  // does not follow it on the same row.
  void EraseOnEndingSignal();

 private:
  void SetState(const ProgressState& state);

  std::unique_ptr<Terminal> terminal_;
  ColumnsQuery columns_;
  TimePoint start_;

  std::mutex mutex_;  // guards everything below
  ProgressState state_;
  bool stopped_ = false;
  bool shown_ = false;
  TimePoint last_update_{};
  std::string last_text_;
  std::condition_variable wake_;
  std::thread ticker_;
  std::optional<CleanupOnEndingSignal> signal_cleanup_;
};

// Returns the progress line of this run's lookup, ticking already: on standard error when
// ProgressLineWanted holds for the process environment, otherwise one that never shows.
std::unique_ptr<ProgressLine> StartProgressLine();
