// Relative ages with printf's round-half-even fixed-point formats, and local clock readings.
#include "report/time_stamp.hpp"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

__extension__ using Int128 = __int128;

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;

// now − t in nanoseconds, held at the ends of the 64-bit range (about ±292 years).
std::int64_t AgeNanoseconds(const TimeValue& now, const TimeValue& t) {
  const Int128 age = (Int128{now.unix_seconds} - t.unix_seconds) * kSecond +
                     (Int128{now.nanoseconds} - t.nanoseconds);
  constexpr std::int64_t kLongest = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kShortest = std::numeric_limits<std::int64_t>::min();
  if (age > kLongest) return kLongest;
  if (age < kShortest) return kShortest;
  return static_cast<std::int64_t>(age);
}

// Whole units as a double plus the remainder as a fraction, so large ages keep their precision.
double InUnits(std::int64_t age, std::int64_t unit) {
  return static_cast<double>(age / unit) +
         static_cast<double>(age % unit) / static_cast<double>(unit);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[128];
  const int length = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string RelativeAge(std::int64_t age) {
  const double seconds = InUnits(age, kSecond);
  if (seconds < 60) return Format("%4.0f seconds ago", seconds);
  const double hours = InUnits(age, kHour);
  if (hours < 1) return Format("%4.0f minutes ago", InUnits(age, kMinute));
  if (hours < 24) return Format("%4.1f hours ago", hours);
  if (hours < 744) return Format("%4.1f days ago", hours / 24);
  return Format("%4.1f years ago  ", hours / 24 / 365);
}

}  // namespace

std::string FormatLocalTime(const ClockReading& reading) {
  std::string zone = reading.abbreviation;
  if (zone.empty()) {
    const std::int64_t offset_minutes = reading.offset_seconds / 60;
    const std::int64_t magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    zone = Format("%c%02lld%02lld", offset_minutes < 0 ? '-' : '+',
                  static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
  }
  return Format("%04lld-%02d-%02d %02d:%02d:%02d ", static_cast<long long>(reading.year),
                reading.month, reading.day, reading.hour, reading.minute, reading.second) +
         zone;
}

std::string FormatTimeStamp(const std::optional<TimeValue>& t, const Clock& clock) {
  if (!t) return "\u2205";
  return RelativeAge(AgeNanoseconds(clock.Now(), *t)) + " (" + FormatLocalTime(ReadLocalClock(*t)) +
         ")";
}

std::string FormatTimeStamp(const std::optional<TimeValue>& t) {
  return FormatTimeStamp(t, SystemClock());
}
