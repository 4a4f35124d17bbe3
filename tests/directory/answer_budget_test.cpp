// Servers that send more than a lookup may hold, through the real binary: the lookup stops as
// the entry that passes a budget arrives, abandons the search, ends with the budget's line,
// and the tool's peak memory stays within the budgets and the one message in flight. Each run
// moves some 300 MB through the scripted server: several seconds on an idle machine, so the
// runs may take up to three minutes on a busy one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

// The largest resident set a run may reach: the budgets (256 MiB of member names, 320 MiB of
// answers) count what is held, and one message in flight comes on top; 600 MiB would be
// reached only if whole answers were read before they were counted.
constexpr long kPeakBoundKib = 600 * 1024;

// Twelve groups of 100,000 member names of 1,000 bytes, 100 MB each in one message: the third
// takes the member names past 256 MiB.
TEST(HostileBudgetTest, HugeGroupsStopAtTheMemberNamesBudget) {
  Actions groups;
  for (int g = 0; g < 12; ++g) {
    json group = GroupEntry("big" + std::to_string(g), {});
    group["attrs"][2][1] = {{"numbered", "m"}, {"count", 100000}, {"width", 1000}};
    groups.push_back(group);
  }
  groups.push_back(Done());
  json scenario = Scenario(groups);
  scenario["lifetime"] = 240;  // the server outlives a slow run
  const HostileRun run = RunScenario(scenario, {"members", "big", "--wildcard"}, 180);
  EXPECT_EQ(run.result.err,
            "Error searching ZELK-LDAP for group memberships: error searching for group »big« in "
            "ZELK-LDAP: the lookup's member names exceed the limit of 256 MiB\n");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
  // The abandon goes out, but the server, busy sending the other groups, never reads it.
  if (testsupport::kMemoryFiguresHold) {
    EXPECT_LT(run.result.max_rss_kib, kPeakBoundKib);
  }
}

// A directory that caps unpaged answers, then sends pages that never end, each with a fresh
// cookie and 64 groups with descriptions of 1 MiB: the fifth page takes the answers past
// 320 MiB, long before the bound on the number of pages.
TEST(HostileBudgetTest, EndlessPagesStopAtTheAnswersBudget) {
  json scenario = {{"paged_groups",
                    {{"count", 1001},
                     {"max_page_size", 1000},
                     {"members", {"bob"}},
                     {"fault", "endless"},
                     {"endless_page", {{"entries", 64}, {"description_bytes", 1 << 20}}}}},
                   {"lifetime", 240}};  // the server outlives a slow run
  const HostileRun run = RunScenario(scenario, {"groups", "bob"}, 180);
  EXPECT_EQ(run.result.err,
            "Error searching ZELK-LDAP: error searching for groups in ZELK-LDAP with query »bob«: "
            "the lookup's answers exceed the limit of 320 MiB\n");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
  // The unpaged search, the root DSE, five pages, and the abandon of the fifth.
  EXPECT_EQ(run.requests, (std::vector<std::string>{"bind", "search", "search", "search",
                                                    "search", "search", "search", "search",
                                                    "abandon"}));
  if (testsupport::kMemoryFiguresHold) {
    EXPECT_LT(run.result.max_rss_kib, kPeakBoundKib);
  }
}

}  // namespace
