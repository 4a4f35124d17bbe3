// Standard output that cannot be written, through the real binary: a full device is a failure
// with one line naming the cause, a reader that went away ends the run quietly.
#include <gtest/gtest.h>

#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

using testsupport::OutputTarget;

// Every command that writes to standard output: texts of the framework, the template, and the
// two reports in both forms against the test directory.
std::vector<std::vector<std::string>> WritingCommands() {
  return {
      {"--help"},
      {"help", "members"},
      {"--version"},
      {"completion", "bash"},
      {"--generate-shell-completion"},
      {"dumpconfigyaml"},
      {"groups", "alice"},
      {"--json", "groups", "alice"},
      {"members", "adm"},
      {"--json", "members", "adm"},
  };
}

TEST(OutputFailuresTest, AFullDeviceEndsWithTheCauseAndStatusOne) {
  apptest::Sandbox sandbox;
  const auto env = sandbox.Env(testsupport::TestDirectorySettings());
  for (const auto& args : WritingCommands()) {
    // The same run into a pipe shows that each command has something to write.
    ASSERT_NE(testsupport::RunZelk(args, env).out, "") << testing::PrintToString(args);
    const auto result = testsupport::RunProgramInto(OutputTarget::DeviceFull,
                                                    testsupport::ZelkBinary(), args, env);
    EXPECT_EQ(result.err, "error writing to standard output: No space left on device\n")
        << testing::PrintToString(args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(args);
  }
}

TEST(OutputFailuresTest, AReaderThatWentAwayEndsTheRunQuietly) {
  apptest::Sandbox sandbox;
  const auto env = sandbox.Env(testsupport::TestDirectorySettings());
  for (const auto& args : WritingCommands()) {
    const auto result = testsupport::RunProgramInto(OutputTarget::ClosedPipe,
                                                    testsupport::ZelkBinary(), args, env);
    EXPECT_EQ(result.err, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args);
  }
}

// A failed write does not hide a failure that came before it: the run still ends with that
// failure's own line.
TEST(OutputFailuresTest, AnEarlierFailureKeepsItsOwnLine) {
  apptest::Sandbox sandbox;
  const testsupport::Environment closed = testsupport::ClosedPortSettings();
  const auto result = testsupport::RunProgramInto(
      OutputTarget::DeviceFull, testsupport::ZelkBinary(), {"groups", "alice"},
      sandbox.Env(closed));
  EXPECT_EQ(result.err, testsupport::CannotConnectLine(closed.at("ZELK_LDAP_SERVER_PORT")));
  EXPECT_EQ(result.status, 1);
}

}  // namespace
