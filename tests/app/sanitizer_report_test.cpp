// Tests that a sanitizer report from a program the tests start fails the test that ran it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.hpp"

namespace {

// A stand-in for an instrumented program: the shell writes what the sanitizer runtime writes
// and ends the way the sanitizer build's defaults make it end.
testsupport::ProgramResult RunShell(const std::string& script) {
  return testsupport::RunProgram("/bin/sh", {"-c", script}, testsupport::BaseEnvironment());
}

TEST(SanitizerReportTest, ReportStatusOrTextFailsTheTest) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"report status", "exit 99"},
      {"address report", "echo '==7==ERROR: AddressSanitizer: heap-use-after-free' >&2; exit 1"},
      {"leak report", "echo '==7==ERROR: LeakSanitizer: detected memory leaks' >&2"},
      {"thread report",
       "echo 'WARNING: ThreadSanitizer: lock-order-inversion (potential deadlock)' >&2"},
      {"undefined behaviour", "echo 'src/a.cpp:3:7: runtime error: signed overflow' >&2; exit 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NONFATAL_FAILURE(RunShell(c.script), "sanitizer report from /bin/sh");
  }
}

TEST(SanitizerReportTest, OrdinaryFailuresPass) {
  // Status 1 with an ordinary diagnostic is the tool's own failure, not a sanitizer's.
  const auto result = RunShell("echo 'Unable to connect: timeout' >&2; exit 1");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Unable to connect: timeout\n");
}

}  // namespace
