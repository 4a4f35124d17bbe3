// Formats a clock reading as an RFC 3339 date-time with nanoseconds and zone offset.
#include "report/rfc3339_time.hpp"

#include <cstdint>
#include <cstdlib>

#include "report/clock_text.hpp"

namespace {

// Turns a clock reading into text by first rejecting a year or zone offset the form cannot hold,
// then appending date and time, fraction and zone in that order. A failure therefore returns
// before any text is built.
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Appends ".", the nine-digit nanoseconds and drops their trailing zeros; nothing for zero.
void AppendFraction(std::string& out, std::int32_t nanoseconds) {
  if (nanoseconds == 0) return;
  std::string fraction;
  AppendZeroPadded(fraction, nanoseconds, 9);
  // Zero has returned above, so the search finds a digit to stop at: 120000000 leaves "12", and 5
  // keeps "000000005".
  fraction.erase(fraction.find_last_not_of('0') + 1);
  out += '.';
  out += fraction;
}

}  // namespace

Result<std::string> FormatRFC3339(const TimeValue& t) {
  const ClockReading clock = ReadClock(t);
  if (clock.year < 0 || clock.year > 9999) {
    return std::unexpected(
        Error::Plain("year " + std::to_string(clock.year) + " is outside 0 to 9999"));
  }
  const std::int64_t offset = clock.offset_seconds;
  if (std::abs(offset) >= kSecondsPerDay) {
    return std::unexpected(Error::Plain("zone offset of " + std::to_string(offset) +
                                        " seconds is 24 hours or more"));
  }

  std::string out;
  AppendDateAndTime(out, clock, 'T');
  AppendFraction(out, clock.nanoseconds);
  if (offset == 0) {
    out += 'Z';
    return out;
  }
  // Taken from the magnitude, with the sign written separately: -12600 seconds give 210 minutes,
  // hence "-03:30".
  const std::int64_t minutes = std::abs(offset) / 60;
  out += offset < 0 ? '-' : '+';
  AppendZeroPadded(out, minutes / 60, 2);
  out += ':';
  AppendZeroPadded(out, minutes % 60, 2);
  return out;
}
