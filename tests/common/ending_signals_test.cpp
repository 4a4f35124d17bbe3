// The clean-ups run by a signal that ends the process: every living one, the newest first.
#include "common/ending_signals.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

int g_pipe = -1;  // where the child's clean-ups write

void WriteOuter() {
  if (write(g_pipe, "o", 1) < 0) _exit(2);
}
void WriteInner() {
  if (write(g_pipe, "i", 1) < 0) _exit(2);
}

struct ChildEnd {
  std::string written;
  int signal = 0;  // the signal that ended the child, 0 when it exited
};

// Runs `body` in a child process that then raises SIGTERM; returns what the clean-ups wrote and
// how the child ended.
ChildEnd RunChild(void (*body)()) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    g_pipe = ends[1];
    body();
    raise(SIGTERM);
    _exit(0);
  }
  close(ends[1]);
  ChildEnd end;
  char byte = 0;
  while (read(ends[0], &byte, 1) == 1) end.written += byte;
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

TEST(CleanupOnEndingSignalTest, RunsEveryLivingCleanupNewestFirst) {
  struct Case {
    const char* name;
    void (*body)();
    std::string want;
  };
  const Case kCases[] = {
      {"one", [] { static std::optional<CleanupOnEndingSignal> o; o.emplace(WriteOuter); }, "o"},
      {"nested",
       [] {
         static std::optional<CleanupOnEndingSignal> o, i;
         o.emplace(WriteOuter);
         i.emplace(WriteInner);
       },
       "io"},
      {"inner ended",
       [] {
         static std::optional<CleanupOnEndingSignal> o, i;
         o.emplace(WriteOuter);
         i.emplace(WriteInner);
         i.reset();
       },
       "o"},
      {"outer ended first",
       [] {
         static std::optional<CleanupOnEndingSignal> o, i;
         o.emplace(WriteOuter);
         i.emplace(WriteInner);
         o.reset();
       },
       "i"},
      {"all ended",
       [] {
         static std::optional<CleanupOnEndingSignal> o, i;
         o.emplace(WriteOuter);
         i.emplace(WriteInner);
         o.reset();
         i.reset();
       },
       ""},
  };
  for (const auto& c : kCases) {
    const ChildEnd end = RunChild(c.body);
    EXPECT_EQ(end.written, c.want) << c.name;
    EXPECT_EQ(end.signal, SIGTERM) << c.name;
  }
}

}  // namespace
