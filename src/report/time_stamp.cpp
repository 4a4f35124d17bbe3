// Relative ages with printf's round-half-even fixed-point formats, and local clock readings,
// written straight into the stamp's text: a report formats one per row.
#include "report/time_stamp.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

#include "report/clock_text.hpp"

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

// Appends what printf's "%<width>.<decimals>f" prints: both write the exact binary value
// rounded half to even, and to_chars spares parsing a format per stamp. An age's value has at
// most twenty digits.
void AppendFixed(std::string& out, double value, int decimals, std::size_t width) {
  char digits[64];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  const auto length = static_cast<std::size_t>(written.ptr - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void AppendRelativeAge(std::string& out, std::int64_t age) {
  const double seconds = InUnits(age, kSecond);
  if (seconds < 60) {
    AppendFixed(out, seconds, 0, 4);
    out += " seconds ago";
    return;
  }
  const double hours = InUnits(age, kHour);
  if (hours < 1) {
    AppendFixed(out, InUnits(age, kMinute), 0, 4);
    out += " minutes ago";
  } else if (hours < 24) {
    AppendFixed(out, hours, 1, 4);
    out += " hours ago";
  } else if (hours < 744) {
    AppendFixed(out, hours / 24, 1, 4);
    out += " days ago";
  } else {
    AppendFixed(out, hours / 24 / 365, 1, 4);
    out += " years ago  ";
  }
}

void AppendZone(std::string& out, const ClockReading& reading) {
  if (!reading.abbreviation.empty()) {
    out += reading.abbreviation;
    return;
  }
  const std::int64_t offset_minutes = reading.offset_seconds / 60;
  const std::int64_t magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  out += offset_minutes < 0 ? '-' : '+';
  AppendZeroPadded(out, magnitude / 60, 2);
  AppendZeroPadded(out, magnitude % 60, 2);
}

void AppendLocalTime(std::string& out, const ClockReading& reading) {
  AppendDateAndTime(out, reading, ' ');
  out += ' ';
  AppendZone(out, reading);
}

}  // namespace

std::string FormatLocalTime(const ClockReading& reading) {
  std::string text;
  AppendLocalTime(text, reading);
  return text;
}

std::string FormatTimeStamp(const std::optional<TimeValue>& t, const Clock& clock) {
  if (!t) return "\u2205";
  std::string text;
  text.reserve(48);  // "   3 minutes ago (2025-03-01 08:30:00 CEST)" and the years' two spaces
  AppendRelativeAge(text, AgeNanoseconds(clock.Now(), *t));
  text += " (";
  AppendLocalTime(text, ReadLocalClock(*t));
  text += ')';
  return text;
}

std::string FormatTimeStamp(const std::optional<TimeValue>& t) {
  return FormatTimeStamp(t, SystemClock());
}
