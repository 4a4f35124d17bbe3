// Tests the reading of range options in attribute descriptions.
#include <gtest/gtest.h>

#include <string>

#include "directory/value_range.hpp"

namespace {

// Checks both directions of range handling: RangeOf reads a range from an attribute description,
// and RangeFrom writes the description that asks for further values. Reading has three outcomes,
// which the table folds into one string so that a single comparison covers them all.
TEST(ValueRangeTest, ReadsRangesOfTheTypeOnly) {
  struct Case {
    std::string description;
    std::string want;  // the range's text, "none" when not ranged, "error" when malformed
  };
  // Bounds go up to 4294967295, the largest unsigned 32-bit number; one more is an error. Equal
  // bounds such as 7-7 pass, while 5-4 fails. A range on another type counts as "none", not as an
  // error.
  const Case kCases[] = {
      {"memberUid;range=0-1499", "0-1499"},
      {"memberUid;range=1500-*", "1500-*"},
      {"MEMBERUID;Range=0-*", "0-*"},
      {"memberUid;range=7-7", "7-7"},
      {"memberUid;range=4294967294-4294967295", "4294967294-4294967295"},
      {"memberUid", "none"},
      {"memberUid;lang-de", "none"},
      {"memberUid;", "none"},
      {"cn;range=0-1", "none"},
      {"memberUidx;range=0-1", "none"},
      {"memberUid;range=", "error"},
      {"memberUid;range=0", "error"},
      {"memberUid;range=-5", "error"},
      {"memberUid;range=5-4", "error"},
      {"memberUid;range=+1-2", "error"},
      {"memberUid;range=0-x", "error"},
      {"memberUid;range=*-*", "error"},
      {"memberUid;range=0-1-2", "error"},
      {"memberUid;range=0-4294967296", "error"},
      {"memberUid;range=0-99999999999999999999", "error"},
      {"memberUid;range=0-1;lang-de", "error"},
      {"memberUid;lang-de;range=0-1", "error"},
      {"memberUid;range=0-1;range=2-3", "error"},
  };
  for (const auto& c : kCases) {
    const auto range = RangeOf(c.description, "memberUid");
    // The outer result is tested first, since only a successful one holds the optional that is
    // looked into next.
    const std::string got = !range ? "error" : !*range ? "none" : (*range)->Text();
    EXPECT_EQ(got, c.want) << c.description;
    if (!range) {
      EXPECT_EQ(range.error().text, "malformed range »" + c.description + "«");
    }
  }
}

TEST(ValueRangeTest, AsksForTheRestFromAPosition) {
  // The position is the first value wanted: after 0-1499 the next request starts at 1500.
  EXPECT_EQ(RangeFrom("memberUid", 0), "memberUid;range=0-*");
  EXPECT_EQ(RangeFrom("memberUid", 1500), "memberUid;range=1500-*");
}

}  // namespace
