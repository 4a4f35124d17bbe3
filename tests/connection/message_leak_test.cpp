// Self-test of the sanitizer build's leak checking around the LDAP client: the client's own
// bookkeeping is ignored, yet a message the tool forgets to free is reported.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif

testsupport::Environment ProbeEnvironment() {
  testsupport::Environment env = testsupport::BaseEnvironment();
  env["LDAPTLS_CACERT"] = testsupport::HostileServerCertificates().ca_file;
  return env;
}

std::string ServerURL(const testsupport::HostileServer& server) {
  return "ldaps://127.0.0.1:" + std::to_string(server.port());
}

TEST(MessageLeakTest, FreedMessageLeavesNoReport) {
  const testsupport::HostileServer server(BindScenario({Done()}));
  const auto result = testsupport::RunProgram(ZELK_MESSAGE_LEAK_PROBE_PATH,
                                              {ServerURL(server), "free"}, ProbeEnvironment());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(MessageLeakTest, ForgottenMessageIsReported) {
  if (!kLeakChecked) GTEST_SKIP() << "leaks are checked in the sanitizer build only";
  const testsupport::HostileServer server(BindScenario({Done()}));
  // The statement of EXPECT_NONFATAL_FAILURE sees no local variables.
  static std::string url;
  static testsupport::ProgramResult result;
  url = ServerURL(server);
  EXPECT_NONFATAL_FAILURE(result = testsupport::RunProgram(ZELK_MESSAGE_LEAK_PROBE_PATH,
                                                           {url, "leak"}, ProbeEnvironment()),
                          "sanitizer report from");
  EXPECT_EQ(result.status, testsupport::kSanitizerReportStatus);
  EXPECT_NE(result.err.find("ERROR: LeakSanitizer"), std::string::npos) << result.err;
}

}  // namespace
