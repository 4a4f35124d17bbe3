// Tests what the lookup's budgets count: member names in every spelling and range of memberUid
// against their own limit, every part of an entry against the answers' limit.
#include "directory/lookup_budget.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(LookupBudgetTest, MemberNamesInAnySpellingOrRangeCountTowardsTheirLimit) {
  struct Case {
    std::string name;
    bool members;
  };
  const Case kCases[] = {
      {"memberUid", true},          {"MEMBERUID", true},  {"memberUid;range=0-1499", true},
      {"memberUid;range=1500-*", true}, {"description", false}, {"memberUidx", false},
  };
  for (const Case& c : kCases) {
    LookupBudget budget;
    ASSERT_TRUE(budget.ChargeAttribute(c.name, 1000, 8000).has_value()) << c.name;
    EXPECT_EQ(budget.held().members, c.members ? 8000u + 1000 * kNameOverheadBytes : 0u)
        << c.name;
    EXPECT_EQ(budget.held().answers,
              c.name.size() + kPartOverheadBytes + 8000 + 1000 * kValueOverheadBytes)
        << c.name;
  }
}

TEST(LookupBudgetTest, TheFirstChargePastALimitIsRefused) {
  LookupBudget members;
  ASSERT_TRUE(members.ChargeAttribute("memberUid", 1, 255 * kMiB).has_value());
  const auto refused = members.ChargeAttribute("memberUid", 1, kMiB);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text, "the lookup's member names exceed the limit of 256 MiB");

  LookupBudget answers;
  ASSERT_TRUE(answers.ChargeAttribute("description", 1, 319 * kMiB).has_value());
  ASSERT_TRUE(answers.ChargeEntry(1000).has_value());
  const auto refused_entry = answers.ChargeEntry(kMiB);
  ASSERT_FALSE(refused_entry.has_value());
  EXPECT_EQ(refused_entry.error().text, "the lookup's answers exceed the limit of 320 MiB");

  // Going back to an earlier count, as when a search runs again page by page, lets the
  // same entries be counted again.
  LookupBudget again;
  const LookupBudget::Held before = again.held();
  ASSERT_TRUE(again.ChargeAttribute("description", 1, 300 * kMiB).has_value());
  again.Restore(before);
  EXPECT_TRUE(again.ChargeAttribute("description", 1, 300 * kMiB).has_value());
}

}  // namespace
