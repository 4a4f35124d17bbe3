// Converts instants to clock readings in UTC or the process's local zone (TZ rules).
#include "records/time_value.hpp"

#include <ctime>

namespace {

// Splits the instant with glibc's calendar conversion, which handles years 0 and 1.
ClockReading FromTm(const std::tm& tm, std::int32_t nanoseconds) {
  ClockReading reading;
  reading.year = static_cast<std::int64_t>(tm.tm_year) + 1900;
  reading.month = tm.tm_mon + 1;
  reading.day = tm.tm_mday;
  reading.hour = tm.tm_hour;
  reading.minute = tm.tm_min;
  reading.second = tm.tm_sec;
  reading.nanoseconds = nanoseconds;
  reading.offset_seconds = tm.tm_gmtoff;
  reading.abbreviation = tm.tm_zone != nullptr ? tm.tm_zone : "";
  return reading;
}

// When the instant lies so far out that its year does not fit the C library's fields, the
// conversion fails and leaves a truncated year behind (about 2^32 + 2024 reads as 2024);
// report an estimated year instead, which is as far outside the years the tool shows.
ClockReading Unconvertible(const TimeValue& t) {
  constexpr std::int64_t kAverageGregorianYear = 31556952;  // seconds
  ClockReading reading;
  reading.year = 1970 + t.unix_seconds / kAverageGregorianYear;
  reading.nanoseconds = t.nanoseconds;
  return reading;
}

}  // namespace

ClockReading ReadLocalClock(const TimeValue& t) {
  // localtime_r reads TZ on its first call; the zone stays what it was for the whole run.
  const std::time_t seconds = static_cast<std::time_t>(t.unix_seconds);
  std::tm tm{};
  if (localtime_r(&seconds, &tm) == nullptr) return Unconvertible(t);
  return FromTm(tm, t.nanoseconds);
}

ClockReading ReadClock(const TimeValue& t) {
  if (t.zone == TimeZoneKind::Local) return ReadLocalClock(t);
  const std::time_t seconds = static_cast<std::time_t>(t.unix_seconds);
  std::tm tm{};
  if (gmtime_r(&seconds, &tm) == nullptr) return Unconvertible(t);
  ClockReading reading = FromTm(tm, t.nanoseconds);
  reading.offset_seconds = 0;
  reading.abbreviation = "UTC";
  return reading;
}

TimeValue UnixEpochValue() { return TimeValue{0, 0, TimeZoneKind::Local}; }
