// Tests time stamp texts at the age boundaries and in zones on both sides of UTC.
#include "report/time_stamp.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "report/fixed_clock.hpp"
#include "support/scoped_time_zone.hpp"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kHour = 3600 * kSecond;

// 2025-03-01 08:30:00 UTC.
constexpr TimeValue kStamp{1740817800, 0, TimeZoneKind::UTC};
// 0001-01-01 00:00:00 UTC, the zero time value.
constexpr TimeValue kZeroTime{-62135596800, 0, TimeZoneKind::UTC};

// The instant `age_ns` nanoseconds after `t`.
TimeValue After(TimeValue t, std::int64_t age_ns) {
  // Whole seconds and the remainder are added separately, so the sum never has to fit in 64 bits
  // as nanoseconds since 1970, a span of only about 292 years.
  const std::int64_t total = t.nanoseconds + age_ns % kSecond;
  std::int64_t seconds = t.unix_seconds + age_ns / kSecond + total / kSecond;
  std::int64_t nanoseconds = total % kSecond;
  // Division truncates towards zero, so a negative age can leave a negative remainder. For
  // -300'000'000 after a whole second, the nanoseconds become 700'000'000 and one second is
  // borrowed. The comma keeps both changes under the if.
  if (nanoseconds < 0) nanoseconds += kSecond, seconds -= 1;
  return {seconds, static_cast<std::int32_t>(nanoseconds), TimeZoneKind::UTC};
}

TEST(FormatTimeStampTest, AbsentTimeIsTheEmptySetSign) {
  EXPECT_EQ(FormatTimeStamp(std::nullopt, FixedClock(kStamp)), "\u2205");
}

TEST(FormatTimeStampTest, RelativeAgeAtEachBoundary) {
  const testsupport::ScopedTimeZone utc("UTC");
  struct Case {
    std::int64_t age_ns;
    std::string_view relative;
  };
  // The unit is chosen from the exact age and the number rounded afterwards, so 59.7 seconds reads
  // as 60 seconds and 3599 seconds as 60 minutes. Days end at 744 hours, or 31 days, which is
  // 0.085 of a 365-day year and prints as 0.1. Negative ages stay in seconds however large they
  // are, and a small one keeps its sign as -0.
  constexpr Case kCases[] = {
      {0, "   0 seconds ago"},
      {5'400'000'000, "   5 seconds ago"},
      {59'700'000'000, "  60 seconds ago"},
      {60 * kSecond, "   1 minutes ago"},
      {90 * kSecond, "   2 minutes ago"},    // 1.5 rounds to even
      {150 * kSecond, "   2 minutes ago"},   // 2.5 rounds to even
      {3599 * kSecond, "  60 minutes ago"},
      {kHour, " 1.0 hours ago"},
      {86292 * kSecond, "24.0 hours ago"},   // 23.97 hours
      {36 * kHour, " 1.5 days ago"},
      {743 * kHour, "31.0 days ago"},
      {744 * kHour, " 0.1 years ago  "},
      {150LL * 365 * 24 * kHour, "150.0 years ago  "},
      {-300'000'000, "  -0 seconds ago"},
      {-300 * kSecond, "-300 seconds ago"},
      {-48 * kHour, "-172800 seconds ago"},
  };
  for (const Case& c : kCases) {
    const std::string want = std::string(c.relative) + " (2025-03-01 08:30:00 UTC)";
    // The clock is moved and the stamp stays fixed, so the absolute part is the same in each case.
    EXPECT_EQ(FormatTimeStamp(kStamp, FixedClock(After(kStamp, c.age_ns))), want) << c.age_ns;
  }
}

TEST(FormatTimeStampTest, AgesBeyondTheRangeAreClamped) {
  const testsupport::ScopedTimeZone utc("UTC");
  const FixedClock now(kStamp);
  // The real age is over 2000 years, but it is held at 2^63 - 1 ns, about 9223372036.85 seconds or
  // 292.47 years of 365 days. Only the age is clamped; the date in brackets is still exact.
  EXPECT_EQ(FormatTimeStamp(kZeroTime, now), "292.5 years ago   (0001-01-01 00:00:00 UTC)");
  EXPECT_EQ(FormatTimeStamp(kZeroTime, now).size(), 43u);
  // A time stamp in the far future is held at -2^63 ns, shown in seconds.
  const TimeValue far_future{kStamp.unix_seconds + 400LL * 366 * 86400, 0, TimeZoneKind::UTC};
  EXPECT_EQ(FormatTimeStamp(far_future, now), "-9223372037 seconds ago (2425-12-29 08:30:00 UTC)");
}

TEST(FormatTimeStampTest, ShowsTheLocalClockReadingAndZone) {
  struct Case {
    const char* zone;
    TimeValue t;
    std::string_view absolute;
  };
  // Fractions of a second are cut, not rounded: 999'999'999 ns still shows 14:00:00. Dates before
  // standard time use local mean time, whose offsets include seconds; New York is 4:56:02 behind
  // UTC, which moves the zero time back into year 0000.
  constexpr Case kCases[] = {
      {"UTC", kStamp, "2025-03-01 08:30:00 UTC"},
      {"Europe/Berlin", kStamp, "2025-03-01 09:30:00 CET"},
      {"America/New_York", kStamp, "2025-03-01 03:30:00 EST"},
      {"Europe/Berlin", {1751371200, 999'999'999, TimeZoneKind::UTC}, "2025-07-01 14:00:00 CEST"},
      {"Europe/Berlin", kZeroTime, "0001-01-01 00:53:28 LMT"},
      {"America/New_York", kZeroTime, "0000-12-31 19:03:58 LMT"},
      {"<+0330>-3:30", kStamp, "2025-03-01 12:00:00 +0330"},
  };
  for (const Case& c : kCases) {
    const testsupport::ScopedTimeZone zone(c.zone);
    const std::string text = FormatTimeStamp(c.t, FixedClock(kStamp));
    // Only the part from the bracket on is compared, because the relative age differs between the
    // stamps.
    EXPECT_EQ(text.substr(text.find('(')), "(" + std::string(c.absolute) + ")")
        << c.zone;
  }
}

TEST(FormatTimeStampTest, ZoneWithoutAbbreviationShowsItsOffset) {
  // The reading is built by hand to get an empty abbreviation, with an offset of -16200 seconds,
  // that is 4 hours 30 minutes west. The checks below change this same object step by step, so
  // each relies on the fields set before it.
  ClockReading reading{2025, 3, 1, 4, 0, 0, 0, -16200, ""};
  EXPECT_EQ(FormatLocalTime(reading), "2025-03-01 04:00:00 -0430");
  reading.offset_seconds = 19800;
  EXPECT_EQ(FormatLocalTime(reading), "2025-03-01 04:00:00 +0530");
  reading.year = 0;
  reading.offset_seconds = 0;
  EXPECT_EQ(FormatLocalTime(reading), "0000-03-01 04:00:00 +0000");
  // Years outside 0 to 9999 keep printf's "%04lld": the sign counts, no digit is cut.
  reading.year = -5;
  EXPECT_EQ(FormatLocalTime(reading), "-005-03-01 04:00:00 +0000");
  reading.year = 292277026596;
  EXPECT_EQ(FormatLocalTime(reading), "292277026596-03-01 04:00:00 +0000");
}

}  // namespace
