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

}  // namespace

ClockReading ReadLocalClock(const TimeValue& t) {
  tzset();
  const std::time_t seconds = static_cast<std::time_t>(t.unix_seconds);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return FromTm(tm, t.nanoseconds);
}

ClockReading ReadClock(const TimeValue& t) {
  if (t.zone == TimeZoneKind::Local) return ReadLocalClock(t);
  const std::time_t seconds = static_cast<std::time_t>(t.unix_seconds);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  ClockReading reading = FromTm(tm, t.nanoseconds);
  reading.offset_seconds = 0;
  reading.abbreviation = "UTC";
  return reading;
}

TimeValue UnixEpochValue() { return TimeValue{0, 0, TimeZoneKind::Local}; }
