// The masks of the domain controller tests: a time text is masked whole, in every width its
// age can take, while the column fill before it and an absent time stay.
#include <gtest/gtest.h>

#include <string>

#include "samba/masked_times.hpp"

namespace {

using sambatest::MaskJSONTimes;
using sambatest::MaskTableTimes;

TEST(MaskedTimesTest, TableTimes) {
  const struct {
    std::string report;
    std::string want;
  } kCases[] = {
      {"a      3 seconds ago (2026-12-17 12:41:07 UTC)   \n", "a   ‹time›\n"},
      {"a     59 minutes ago (2026-12-17 12:41:07 UTC)\n", "a   ‹time›\n"},
      {"a   1234 seconds ago (2026-12-17 12:41:07 UTC)   \n", "a   ‹time›\n"},
      {"a    1.5 hours ago (2026-12-17 12:41:07 UTC)     \n", "a   ‹time›\n"},
      {"a   12.3 days ago (2026-12-17 12:41:07 UTC)      \n", "a   ‹time›\n"},
      {"a    0.5 years ago   (2026-06-17 12:41:07 UTC)   \n", "a   ‹time›\n"},
      {"a   ∅                   \n", "a   ∅\n"},
      {"👥 g (d) ∑:1 📅    2 minutes ago (2026-12-17 12:41:07 UTC)\n\n",
       "👥 g (d) ∑:1 📅 ‹time›\n\n"},
      // Only UTC times of the masked shape count; another zone or a broken date stays.
      {"a      3 seconds ago (2026-12-17 12:41:07 CET)\n",
       "a      3 seconds ago (2026-12-17 12:41:07 CET)\n"},
      {"a      3 seconds ago (2026-12-17)\n", "a      3 seconds ago (2026-12-17)\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(MaskTableTimes(c.report), c.want) << c.report;
}

TEST(MaskedTimesTest, JSONTimes) {
  EXPECT_EQ(MaskJSONTimes("  \"modifyTimestamp\": \"2026-12-17T12:41:07Z\",\n"
                          "  \"modifyTimestamp\": \"2026-12-17T12:41:07.25Z\",\n"
                          "  \"modifyTimestamp\": \"1970-01-01T00:00:00Z\",\n"
                          "  \"modifyTimestamp\": \"2026-12-17T13:41:07+01:00\"\n"),
            "  \"modifyTimestamp\": \"‹time›\",\n"
            "  \"modifyTimestamp\": \"‹time›\",\n"
            "  \"modifyTimestamp\": \"1970-01-01T00:00:00Z\",\n"
            "  \"modifyTimestamp\": \"2026-12-17T13:41:07+01:00\"\n");
}

}  // namespace
