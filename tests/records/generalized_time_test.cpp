// Tests the strict generalized-time reader: accepted forms, their instants, and rejections.
#include "records/generalized_time.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

struct Accepted {
  std::string_view text;
  std::int64_t unix_seconds;
  std::int32_t nanoseconds;
};

TEST(GeneralizedTimeTest, AcceptsExactFormsAsInstantsInUTC) {
  constexpr Accepted kCases[] = {
      {"20240229123000Z", 1709209800, 0},               // leap day of a leap year
      {"20240102030405Z", 1704164645, 0},
      {"20240102030405.5Z", 1704164645, 500000000},     // one digit is tenths
      {"20240102030405,123456789123Z", 1704164645, 123456789},  // digits past nine ignored
      {"20240102030405.000000001Z", 1704164645, 1},
      {"20240102030405,0Z", 1704164645, 0},
      {"20240102030405.12Z", 1704164645, 120000000},
      {"20000229000000Z", 951782400, 0},                // divisible by 400: leap
      {"19700101000000Z", 0, 0},
      {"19691231235959Z", -1, 0},
      {"20231231235959Z", 1704067199, 0},
      {"00000101000000Z", -62167219200, 0},             // year 0
      {"00000229000000Z", -62167219200 + 59 * 86400, 0},  // year 0 is a leap year
      {"99991231235959Z", 253402300799, 0},
  };
  for (const auto& c : kCases) {
    const auto parsed = ParseGeneralizedTime(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, (TimeValue{c.unix_seconds, c.nanoseconds, TimeZoneKind::UTC})) << c.text;
  }
}

TEST(GeneralizedTimeTest, RejectsEverythingElse) {
  constexpr std::string_view kCases[] = {
      "",
      "Z",
      "20230229123000Z",        // no 29 February in 2023
      "19000229000000Z",        // divisible by 100 but not 400: no leap day
      "20240431000000Z",        // April has 30 days
      "20240132000000Z",
      "20240001000000Z",        // month 00
      "20241301000000Z",        // month 13
      "20240100000000Z",        // day 00
      "20240102240000Z",        // hour 24
      "20240102036000Z",        // minute 60
      "20240102030460Z",        // second 60
      "20240102030405+0100",    // numeric offset instead of Z
      "20240102030405-0000",
      "20240102030405z",        // lower-case z
      "202401020304Z",          // seconds omitted
      "2024010203Z",            // minutes and seconds omitted
      "20240102030405",         // no Z
      "20240102030405Z ",       // trailing space
      " 20240102030405Z",       // leading space
      "2024 102030405Z",        // space inside
      "20240102030405ZZ",       // trailing text
      "20240102030405.Z",       // separator without digits
      "20240102030405,Z",
      "20240102030405.5",       // fraction without Z
      "20240102030405.5.5Z",
      "20240102030405:5Z",      // other separators
      "+2024102030405Z",        // a sign is not a digit
      "2024-01-02T03:04:05Z",   // RFC 3339 is not generalized time
      "\xd9\xa2\x30\x32\x34\x30\x31\x30\x32\x30\x33\x30\x34\x30\x35Z",  // Arabic-Indic digit
  };
  for (const auto text : kCases) {
    EXPECT_FALSE(ParseGeneralizedTime(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
