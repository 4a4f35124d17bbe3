// Parses YYYYMMDDhhmmss[(.|,)fraction]Z into a UTC time value, rejecting everything else.
#include "records/generalized_time.hpp"

#include <chrono>
#include <cstdint>

#include "text/ascii.hpp"

namespace {

constexpr int kNanosecondDigits = 9;

// Reads `count` digits at `pos` as a number and advances `pos`; nothing when any is not a digit.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos, std::size_t count) {
  if (text.size() - pos < count) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (!IsASCIIDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return value;
}

// Reads an optional fraction of a second at `pos`; its first nine digits give nanoseconds and
// further digits are accepted but carry no weight. Nothing when a separator has no digits.
std::optional<std::int32_t> ReadFraction(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || (text[pos] != '.' && text[pos] != ',')) return 0;
  ++pos;
  const std::size_t first_digit = pos;
  std::int32_t nanoseconds = 0;
  int used = 0;
  for (; pos < text.size() && IsASCIIDigit(text[pos]); ++pos) {
    if (used == kNanosecondDigits) continue;
    nanoseconds = nanoseconds * 10 + (text[pos] - '0');
    ++used;
  }
  if (pos == first_digit) return std::nullopt;
  for (; used < kNanosecondDigits; ++used) nanoseconds *= 10;
  return nanoseconds;
}

}  // namespace

std::optional<TimeValue> ParseGeneralizedTime(std::string_view text) {
  std::size_t pos = 0;
  const auto year = ReadNumber(text, pos, 4);
  const auto month = ReadNumber(text, pos, 2);
  const auto day = ReadNumber(text, pos, 2);
  const auto hour = ReadNumber(text, pos, 2);
  const auto minute = ReadNumber(text, pos, 2);
  const auto second = ReadNumber(text, pos, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok()) return std::nullopt;  // month 00 or 13, day 00 or past the month's end

  const auto nanoseconds = ReadFraction(text, pos);
  if (!nanoseconds) return std::nullopt;
  if (text.substr(pos) != "Z") return std::nullopt;

  const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
  const std::int64_t seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second;
  return TimeValue{seconds, *nanoseconds, TimeZoneKind::UTC};
}
