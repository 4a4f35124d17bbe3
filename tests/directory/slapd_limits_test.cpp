// Searches that slapd's `limits` stop, through the real binary: a size limit on searches
// without paging (size.soft) and a paged limit (size.pr, which slapd enforces by refusing larger
// pages) leave every report as it is without limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/directory_settings.hpp"
#include "support/paging_directory.hpp"
#include "support/run_program.hpp"
#include "support/slapd_server.hpp"

namespace {

TEST(SlapdLimitsTest, ReportsEqualThoseWithoutLimits) {
  const testsupport::TempDir files;
  const std::string ldif = files.path() + "/paging.ldif";
  const std::string limits = files.path() + "/limits.conf";
  testsupport::WritePagingLDIF(ldif, false);
  testsupport::WritePagingSlapdLimits(limits);
  const testsupport::SlapdServer server({.ldif = ldif, .extra_config = limits});

  auto run = [&](const std::vector<std::string>& args, const std::string& dn,
                 const std::string& password) {
    auto env = testsupport::LoopbackServerSettings(server.ca_file(), server.port(), dn, password);
    env.merge(testsupport::BaseEnvironment());
    env["HOME"] = files.path();
    return testsupport::RunZelk(args, env);
  };
  for (const auto& args : testsupport::PagedReportCommands()) {
    const auto unlimited = run(args, testsupport::kQueryDN, testsupport::kQueryPassword);
    ASSERT_EQ(unlimited.err, "") << args.back();
    ASSERT_EQ(unlimited.status, 0) << args.back();
    for (const auto* cn : {"zelk-limit-1000", "zelk-limit-999", "zelk-paged-300"}) {
      const auto limited =
          run(args, testsupport::ServiceDN(cn), testsupport::kLimitedAccountPassword);
      EXPECT_EQ(limited.err, "") << cn << " " << args.back();
      EXPECT_EQ(limited.status, 0) << cn << " " << args.back();
      EXPECT_EQ(limited.out, unlimited.out) << cn << " " << args.back();
    }
  }
}

}  // namespace
