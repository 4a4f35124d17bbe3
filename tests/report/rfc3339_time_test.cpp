// Tests the RFC 3339 form of time values in UTC and local zones, and its range limits.
#include "report/rfc3339_time.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "records/generalized_time.hpp"
#include "support/scoped_time_zone.hpp"

namespace {

using testsupport::ScopedTimeZone;

TEST(RFC3339TimeTest, FormatsUTCValuesWithTrimmedNanoseconds) {
  struct Case {
    std::string_view generalized;
    std::string_view want;
  };
  // The fraction is cut to nine digits and then loses its trailing zeros: ",120" becomes ".12",
  // ".123456789999" becomes ".123456789" without rounding up, and ".000" vanishes together with
  // its point. A comma is accepted as the decimal sign on input, but a point is printed. Year 0 is
  // valid and keeps its four digits.
  constexpr Case kCases[] = {
      {"20240102030405Z", "2024-01-02T03:04:05Z"},
      {"20240102030405.5Z", "2024-01-02T03:04:05.5Z"},
      {"20240102030405,120Z", "2024-01-02T03:04:05.12Z"},
      {"20240102030405.000000001Z", "2024-01-02T03:04:05.000000001Z"},
      {"20240102030405.123456789999Z", "2024-01-02T03:04:05.123456789Z"},
      {"20240102030405.000Z", "2024-01-02T03:04:05Z"},
      {"20240229123000Z", "2024-02-29T12:30:00Z"},
      {"00000101000000Z", "0000-01-01T00:00:00Z"},
      {"00010203040506Z", "0001-02-03T04:05:06Z"},
      {"99991231235959.9Z", "9999-12-31T23:59:59.9Z"},
  };
  const ScopedTimeZone zone("<+05>-5");  // UTC values ignore the local zone
  for (const auto& c : kCases) {
    const auto parsed = ParseGeneralizedTime(c.generalized);
    // ASSERT ends the test here, because dereferencing a result without a value on the next line
    // would be undefined behaviour.
    ASSERT_TRUE(parsed.has_value()) << c.generalized;
    const auto formatted = FormatRFC3339(*parsed);
    ASSERT_TRUE(formatted.has_value()) << c.generalized;
    EXPECT_EQ(*formatted, c.want);
  }
}

TEST(RFC3339TimeTest, FormatsLocalValuesWithTheZoneOffset) {
  struct Case {
    std::string zone;
    std::int64_t unix_seconds;
    std::string_view want;
  };
  // POSIX zone strings count hours west of UTC as positive, so "<+01>-1" lies one hour east and
  // prints +01:00. A local zone with offset zero prints Z, not +00:00. The 23:59 zones are the
  // widest offsets that still format.
  const Case kCases[] = {
      {"UTC", 0, "1970-01-01T00:00:00Z"},
      {"<+01>-1", 0, "1970-01-01T01:00:00+01:00"},
      {"<-0530>5:30", 0, "1969-12-31T18:30:00-05:30"},
      {"<+0545>-5:45", 0, "1970-01-01T05:45:00+05:45"},
      {"<+2359>-23:59", 0, "1970-01-01T23:59:00+23:59"},
      {"<-2359>23:59", 0, "1969-12-31T00:01:00-23:59"},
      // Daylight saving time: the offset is the one in force at that instant.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, "2024-07-01T14:00:00+02:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1704110400, "2024-01-01T13:00:00+01:00"},
  };
  for (const auto& c : kCases) {
    // The zone must be in place before the call below, since a Local value takes its offset from
    // the zone in force.
    const ScopedTimeZone zone(c.zone);
    const auto formatted = FormatRFC3339(TimeValue{c.unix_seconds, 0, TimeZoneKind::Local});
    ASSERT_TRUE(formatted.has_value()) << c.zone;
    EXPECT_EQ(*formatted, c.want) << c.zone;
  }
}

TEST(RFC3339TimeTest, FailsOutsideTheFourDigitYearsAndForDayLongOffsets) {
  struct Case {
    std::string zone;
    TimeValue value;
    std::string_view want_error;
  };
  // 253402300800 is the first second after 9999-12-31T23:59:59Z, and -62167219201 the last one
  // before 0000-01-01T00:00:00Z. The range applies to the year as printed: 253402299000 is still
  // in 9999 in UTC, but adding 3600 gives 253402302600, which is 1800 seconds into year 10000.
  const Case kCases[] = {
      {"UTC", {253402300800, 0, TimeZoneKind::UTC}, "year 10000 is outside 0 to 9999"},
      {"UTC", {-62167219201, 0, TimeZoneKind::UTC}, "year -1 is outside 0 to 9999"},
      {"UTC", {std::numeric_limits<std::int64_t>::max(), 0, TimeZoneKind::UTC}, ""},
      // Local reading of 9999-12-31T23:30:00Z one hour east of UTC is in year 10000.
      {"<+01>-1", {253402299000, 0, TimeZoneKind::Local}, "year 10000 is outside 0 to 9999"},
      {"<+24>-24", {0, 0, TimeZoneKind::Local},
       "zone offset of 86400 seconds is 24 hours or more"},
      {"<-24>24", {0, 0, TimeZoneKind::Local},
       "zone offset of -86400 seconds is 24 hours or more"},
  };
  for (const auto& c : kCases) {
    const ScopedTimeZone zone(c.zone);
    const auto formatted = FormatRFC3339(c.value);
    ASSERT_FALSE(formatted.has_value()) << c.value.unix_seconds << " in " << c.zone;
    // An empty want_error asks only for a failure, whatever its text; the largest 64-bit second
    // count is checked that way.
    if (!c.want_error.empty()) {
      EXPECT_EQ(formatted.error().text, c.want_error);
    }
  }
}

}  // namespace
