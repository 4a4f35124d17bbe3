// Tests clock readings of instants at the edges of the years the tool shows and beyond.
#include "records/time_value.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(TimeValueTest, ReadsUTCClockAcrossTheFourDigitYears) {
  struct Case {
    std::int64_t unix_seconds;
    std::int64_t year;
    int month, day, hour, minute, second;
  };
  constexpr Case kCases[] = {
      {-62167219200, 0, 1, 1, 0, 0, 0},
      {-62167219201, -1, 12, 31, 23, 59, 59},
      {-62135596800, 1, 1, 1, 0, 0, 0},
      {0, 1970, 1, 1, 0, 0, 0},
      {253402300799, 9999, 12, 31, 23, 59, 59},
      {253402300800, 10000, 1, 1, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    const ClockReading r = ReadClock(TimeValue{c.unix_seconds, 7, TimeZoneKind::UTC});
    EXPECT_EQ(r.year, c.year) << c.unix_seconds;
    EXPECT_EQ(r.month, c.month) << c.unix_seconds;
    EXPECT_EQ(r.day, c.day) << c.unix_seconds;
    EXPECT_EQ(r.hour, c.hour) << c.unix_seconds;
    EXPECT_EQ(r.minute, c.minute) << c.unix_seconds;
    EXPECT_EQ(r.second, c.second) << c.unix_seconds;
    EXPECT_EQ(r.nanoseconds, 7) << c.unix_seconds;
    EXPECT_EQ(r.offset_seconds, 0) << c.unix_seconds;
  }
}

// Beyond what the C library's calendar fields hold, its failed conversion leaves a
// truncated year behind: about 2^32 + 2024 years would read as 2024.
TEST(TimeValueTest, ReportsAFarOutYearWhenTheCalendarCannotHoldIt) {
  constexpr std::int64_t kYearTwoToThe32Plus2024 = (4294967296LL + 2024 - 1970) * 31556952LL;
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  for (const auto zone : {TimeZoneKind::UTC, TimeZoneKind::Local}) {
    EXPECT_GT(ReadClock(TimeValue{kYearTwoToThe32Plus2024, 0, zone}).year, 9999);
    EXPECT_GT(ReadClock(TimeValue{kMax, 0, zone}).year, 9999);
    EXPECT_LT(ReadClock(TimeValue{kMin, 0, zone}).year, 0);
  }
}

}  // namespace
