// Writes clock readings with to_chars: a report writes one or two per row, and printf would
// parse its format each time.
#include "report/clock_text.hpp"

#include <charconv>

void AppendZeroPadded(std::string& out, std::int64_t value, std::size_t width) {
  char digits[24];
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto written = std::to_chars(digits, digits + sizeof digits, magnitude);
  const auto length = static_cast<std::size_t>(written.ptr - digits) + (value < 0 ? 1 : 0);
  if (value < 0) out += '-';
  if (length < width) out.append(width - length, '0');
  out.append(digits, written.ptr);
}

void AppendDateAndTime(std::string& out, const ClockReading& reading, char separator) {
  AppendZeroPadded(out, reading.year, 4);
  out += '-';
  AppendZeroPadded(out, reading.month, 2);
  out += '-';
  AppendZeroPadded(out, reading.day, 2);
  out += separator;
  AppendZeroPadded(out, reading.hour, 2);
  out += ':';
  AppendZeroPadded(out, reading.minute, 2);
  out += ':';
  AppendZeroPadded(out, reading.second, 2);
}
