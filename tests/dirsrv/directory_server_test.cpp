// Runs the real binary against a 389 Directory Server: the test directory's reports equal,
// byte for byte, those of slapd holding the same entries, and searches that the server's size
// limits stop are paged around them, whichever limit applies. Needs root; skipped without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dirsrv_server.hpp"
#include "support/directory_settings.hpp"
#include "support/paging_directory.hpp"
#include "support/run_program.hpp"
#include "support/slapd_server.hpp"

namespace {

using testsupport::DirsrvServer;
using testsupport::ProgramResult;

class DirectoryServerTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string why = testsupport::WhyNoDirectoryServer();
    if (!why.empty()) GTEST_SKIP() << why;
  }

  // A server holding the paging directory, with the server-wide limits given.
  DirsrvServer StartServer(int size_limit = 0, int paged_limit = 0) const {
    const std::string ldif = home_.path() + "/paging.ldif";
    testsupport::WritePagingLDIF(ldif, true);
    return DirsrvServer({.ldif = ldif, .size_limit = size_limit, .paged_limit = paged_limit});
  }

  // Runs the binary against `server` bound as `dn`.
  ProgramResult Run(const DirsrvServer& server, const std::vector<std::string>& args,
                    const std::string& dn = testsupport::kQueryDN,
                    const std::string& password = testsupport::kQueryPassword) const {
    auto env = testsupport::LoopbackServerSettings(server.ca_file(), server.port(), dn, password);
    env.merge(testsupport::BaseEnvironment());
    env["HOME"] = home_.path();
    return testsupport::RunZelk(args, env);
  }

  // Expects every report of `commands` to be the same bound as the limited account `cn` as
  // bound as the unlimited query account.
  void ExpectReportsUnlimited(const DirsrvServer& server, const std::string& cn,
                              const std::vector<std::vector<std::string>>& commands) const {
    for (const auto& args : commands) {
      const ProgramResult unlimited = Run(server, args);
      ASSERT_EQ(unlimited.err, "") << args.back();
      ASSERT_EQ(unlimited.status, 0) << args.back();
      const ProgramResult limited =
          Run(server, args, testsupport::ServiceDN(cn), testsupport::kLimitedAccountPassword);
      EXPECT_EQ(limited.err, "") << cn << " " << args.back();
      EXPECT_EQ(limited.status, 0) << cn << " " << args.back();
      EXPECT_EQ(limited.out, unlimited.out) << cn << " " << args.back();
    }
  }

 private:
  testsupport::TempDir home_;
};

// Every report of the test directory, found or not, as slapd gives it.
TEST_F(DirectoryServerTest, ReportsEqualThoseOfSlapd) {
  const DirsrvServer server = StartServer();
  const std::vector<std::vector<std::string>> kCommands = {
      {"groups", "alice"},
      {"--json", "groups", "alice"},
      {"groups", "x*y"},
      {"members", "adm"},
      {"--json", "members", "adm"},
      {"members", "grüne"},
      {"members", "--wildcard", "adm"},
      {"--json", "members", "--wildcard", "adm"},
      {"members", "-w", "m"},
      {"--json", "members", "-w", "m"},
      {"members", "-w", "esc"},
      {"members", "twin"},
      {"groups", "nobody"},
      {"members", "-w", "no-such-group"},
  };
  testsupport::TempDir home;
  auto slapd_env = testsupport::BaseEnvironment();
  slapd_env["HOME"] = home.path();
  slapd_env.merge(testsupport::TestDirectorySettings());
  for (const auto& args : kCommands) {
    const ProgramResult want = testsupport::RunZelk(args, slapd_env);
    const ProgramResult got = Run(server, args);
    EXPECT_EQ(got.out, want.out) << args.back();
    EXPECT_EQ(got.err, want.err) << args.back();
    EXPECT_EQ(got.status, want.status) << args.back();
  }
}

// A page that reaches the bind entry's size limit (or its paged limit) ends with code 4 after
// that many entries; smaller pages get every group. With a limit of 20 the shared account
// searches of a 300-member group end with code 4 too, and its names are asked one by one.
TEST_F(DirectoryServerTest, BindEntryLimitsArePagedAround) {
  const DirsrvServer server = StartServer();
  for (const auto* cn : {"zelk-limit-1000", "zelk-limit-999", "zelk-paged-300"}) {
    ExpectReportsUnlimited(server, cn, testsupport::PagedReportCommands());
  }
  ExpectReportsUnlimited(server, "zelk-limit-20",
                         {{"members", "crowd"}, {"--json", "members", "crowd"}});
}

// The server's own limits apply to a bind entry without any.
TEST_F(DirectoryServerTest, ServerLimitsArePagedAround) {
  const DirsrvServer server = StartServer(1000, 300);
  ExpectReportsUnlimited(server, "zelk-server-limits", testsupport::PagedReportCommands());
}

}  // namespace
