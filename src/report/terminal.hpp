// The terminal requests of the reports: window size, and a seam for the background query.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

// The terminal standard output is connected to, as the background query needs it, or the one
// of standard error, where a long lookup shows its progress. Tests use a fake;
// OpenStdoutTerminal and OpenStandardErrorTerminal give the real ones.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Returns true when this process is in the terminal's foreground process group.
  virtual bool InForegroundProcessGroup() = 0;
  // Switches echo and canonical input off; returns false when the modes cannot be changed.
  virtual bool EnterQueryMode() = 0;
  // Restores the modes EnterQueryMode found.
  virtual void RestoreMode() = 0;
  // Writes `bytes` to the terminal; failures are ignored.
  virtual void Write(std::string_view bytes) = 0;
  // Returns the next input byte, or nothing when none arrives within `timeout_ms` or reading fails.
  virtual std::optional<char> ReadByte(int timeout_ms) = 0;
};

// Returns the terminal on descriptor 1 (standard output), which it reads replies from as well.
std::unique_ptr<Terminal> OpenStdoutTerminal();

// Returns the terminal on descriptor 2 (standard error), for writing only.
std::unique_ptr<Terminal> OpenStandardErrorTerminal();

// Returns true when descriptor `fd` is a terminal.
bool IsTerminal(int fd);

// Returns the column count the terminal on `fd` reports (0 included), or nothing when the
// window-size request fails (not a terminal, closed).
std::optional<int> TerminalColumns(int fd);
