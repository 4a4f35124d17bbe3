// An instant with nanosecond resolution together with the zone it is held in, and its
// conversion to a clock reading in that zone.
#pragma once

#include <cstdint>
#include <string>

enum class TimeZoneKind {
  UTC,    // parsed directory time stamps
  Local,  // the process's local zone (TZ), as for the shared placeholder time
};

struct TimeValue {
  std::int64_t unix_seconds = 0;  // seconds since 1970-01-01T00:00:00Z, may be negative
  std::int32_t nanoseconds = 0;   // 0 to 999,999,999
  TimeZoneKind zone = TimeZoneKind::UTC;

  bool operator==(const TimeValue&) const = default;
};

// The clock reading of an instant in some zone.
struct ClockReading {
  std::int64_t year = 0;  // proleptic Gregorian, may be 0 or negative
  int month = 1;          // 1..12
  int day = 1;            // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int32_t nanoseconds = 0;
  std::int64_t offset_seconds = 0;  // zone offset east of UTC at that instant
  std::string abbreviation;         // such as "UTC" or "CET"; empty when the zone has none
};

// The clock reading of `t` in the zone it is held in.
ClockReading ReadClock(const TimeValue& t);

// The clock reading of `t` in the process's local zone, whatever zone `t` is held in.
ClockReading ReadLocalClock(const TimeValue& t);

// The instant 1970-01-01T00:00:00Z held in the local zone.
TimeValue UnixEpochValue();
