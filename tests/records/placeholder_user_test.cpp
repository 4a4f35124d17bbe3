// Tests the placeholder account for member names that have no account.
#include "records/placeholder_user.hpp"

#include <gtest/gtest.h>

namespace {

// Checks that a bare member name becomes a user with class, times, DN, CN and display name filled
// in, and that recognition asks for exactly one class, spelled in exact case.
TEST(PlaceholderUserTest, HoldsTheNameTheEpochAndTheGhostDisplayName) {
  const User user = MakePlaceholderUser("ghost");
  EXPECT_EQ(user.ObjectClass, std::vector<std::string>{"nonExistingAccount"});
  EXPECT_EQ(user.CreateTimestamp, UnixEpochValue());
  EXPECT_EQ(user.ModifyTimestamp, UnixEpochValue());
  EXPECT_EQ(user.ModifyTimestamp->zone, TimeZoneKind::Local);
  EXPECT_EQ(user.DN, "ghost");
  EXPECT_EQ(user.CN, "ghost");
  EXPECT_EQ(user.DisplayName, "\xf0\x9f\x91\xbb Non-Existing Account");
  // The size is in bytes: four for the ghost, one for the space and 20 for the words give 25.
  EXPECT_EQ(user.DisplayName.size(), 25u);
  EXPECT_EQ(user.ZelkEppn, "");
  EXPECT_EQ(user.EMail, "");
}

TEST(PlaceholderUserTest, RecognisesOnlyTheSingleNonExistingAccountClass) {
  struct Case {
    std::vector<std::string> classes;
    bool want;
  };
  // Looking only at the first class would accept the second row, which must fail.
  const Case kCases[] = {
      {{"nonExistingAccount"}, true},
      {{"nonExistingAccount", "top"}, false},
      {{"nonexistingaccount"}, false},
      {{}, false},
      {{"posixAccount"}, false},
  };
  for (const auto& c : kCases) {
    User user;
    user.ObjectClass = c.classes;
    EXPECT_EQ(IsPlaceholderUser(user), c.want) << ::testing::PrintToString(c.classes);
  }
}

}  // namespace
