// The real terminal: termios modes, window size, foreground check and timed byte reads.
#include "report/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "report/restore_on_signal.hpp"

namespace {

// Runs a timed query over a descriptor that it neither opens nor closes. EnterQueryMode saves the
// modes before changing them, Write and ReadByte carry the exchange, and RestoreMode must follow
// to put the saved modes back. The saved modes and the signal guard are set together and cleared
// together.
class FileTerminal final : public Terminal {
 public:
  explicit FileTerminal(int fd) : fd_(fd) {}

  bool InForegroundProcessGroup() override {
    const pid_t foreground = tcgetpgrp(fd_);
    return foreground != -1 && foreground == getpgrp();
  }

  bool EnterQueryMode() override {
    termios modes{};
    if (tcgetattr(fd_, &modes) != 0) return false;
    saved_ = modes;
    // Comes before the modes change, so that a signal arriving just after tcsetattr already finds
    // the old modes to restore.
    guard_.emplace(fd_, *saved_);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    // A read returns once one byte is there and has no timer of its own; the time limit comes from
    // poll in ReadByte.
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &modes) != 0) {
      guard_.reset();
      saved_.reset();
      return false;
    }
    return true;
  }

  void RestoreMode() override {
    // Restores before dropping the guard, so a signal in between is still covered. With nothing
    // saved, a repeated call writes nothing.
    if (saved_) tcsetattr(fd_, TCSANOW, &*saved_);
    guard_.reset();
    saved_.reset();
  }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      // Gives up on errors other than an interruption, and on a write of zero bytes, which would
      // otherwise loop forever.
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  std::optional<char> ReadByte(int timeout_ms) override {
    pollfd ready{fd_, POLLIN, 0};
    int polled = 0;
    do {
      polled = poll(&ready, 1, timeout_ms);
    } while (polled < 0 && errno == EINTR);
    if (polled != 1 || (ready.revents & POLLIN) == 0) return std::nullopt;
    char byte = 0;
    if (read(fd_, &byte, 1) != 1) return std::nullopt;
    return byte;
  }

 private:
  int fd_;
  std::optional<termios> saved_;
  std::optional<ModesRestoredOnSignal> guard_;  // while the query modes are on
};

}  // namespace

std::unique_ptr<Terminal> OpenStdoutTerminal() { return std::make_unique<FileTerminal>(1); }

std::unique_ptr<Terminal> OpenStandardErrorTerminal() { return std::make_unique<FileTerminal>(2); }

bool IsTerminal(int fd) { return isatty(fd) == 1; }

std::optional<int> TerminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return static_cast<int>(size.ws_col);
}
