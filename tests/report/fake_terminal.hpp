// A scripted terminal: replies come from a fixed byte string, and running out means a timeout.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/terminal.hpp"

// Stands in for a terminal in the query tests: reads walk once through the scripted input, while
// writes, mode changes and requested timeouts are recorded for the test to inspect.
class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(std::string input = "", bool foreground = true, bool modes_work = true)
      : input_(std::move(input)), foreground_(foreground), modes_work_(modes_work) {}

  bool InForegroundProcessGroup() override { return foreground_; }
  bool EnterQueryMode() override {
    if (modes_work_) in_query_mode_ = true;
    return modes_work_;
  }
  void RestoreMode() override {
    in_query_mode_ = false;
    ++restores_;
  }
  void Write(std::string_view bytes) override { written_ += bytes; }
  std::optional<char> ReadByte(int timeout_ms) override {
    timeouts_.push_back(timeout_ms);
    // Running out is reported at once, with no real waiting; the timeout is already recorded, so
    // the failed read appears in timeouts() too.
    if (next_ >= input_.size()) return std::nullopt;
    return input_[next_++];
  }

  const std::string& written() const { return written_; }
  // next_ stops at the input's size, so substr stays in range and gives an empty string at the
  // end.
  std::string unread() const { return input_.substr(next_); }
  bool in_query_mode() const { return in_query_mode_; }
  int restores() const { return restores_; }
  const std::vector<int>& timeouts() const { return timeouts_; }

 private:
  std::string input_;
  std::size_t next_ = 0;
  bool foreground_;
  bool modes_work_;
  bool in_query_mode_ = false;
  int restores_ = 0;
  std::string written_;
  std::vector<int> timeouts_;
};
