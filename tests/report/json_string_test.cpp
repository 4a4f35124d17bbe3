// Tests the JSON string escapes, including the replacement of bytes that start no valid UTF-8.
#include "report/json_string.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

std::string Quoted(std::string_view text) {
  std::string out;
  AppendJSONString(out, text);
  return out;
}

struct Case {
  std::string_view in;
  std::string_view want;  // without the surrounding quotation marks
};

// Texts holding NUL are spelled with an explicit length.
constexpr std::string_view kNul{"a\0b", 3};

TEST(JSONStringTest, EscapesASCII) {
  constexpr Case kCases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\dir", "C:\\\\dir"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\b\f", "\\b\\f"},
      {kNul, "a\\u0000b"},
      {"\x01\x1a\x1b\x1f", "\\u0001\\u001a\\u001b\\u001f"},
      {"\x0b", "\\u000b"},  // vertical tab has no short escape
      {"<b> & </b>", "\\u003cb\\u003e \\u0026 \\u003c/b\\u003e"},
      {"\x7f ~ / '", "\x7f ~ / '"},  // DEL, slash and apostrophe stay
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Quoted(c.in), "\"" + std::string(c.want) + "\"") << c.in;
  }
}

TEST(JSONStringTest, KeepsWellFormedUTF8ButEscapesLineSeparators) {
  constexpr Case kCases[] = {
      {"\xc2\x80", "\xc2\x80"},                  // U+0080, smallest two-byte form
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xe0\xa0\x80", "\xe0\xa0\x80"},          // U+0800, smallest three-byte form
      {"\xed\x9f\xbf", "\xed\x9f\xbf"},          // U+D7FF, just below the surrogates
      {"\xee\x80\x80", "\xee\x80\x80"},          // U+E000, just above them
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},          // U+FFFD itself
      {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},  // U+10000
      {"\xf0\x9f\x91\xbb Non-Existing Account", "\xf0\x9f\x91\xbb Non-Existing Account"},
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last code point
      {"a\xe2\x80\xa8" "b\xe2\x80\xa9" "c", "a\\u2028b\\u2029c"},
      {"\xe2\x80\xa7\xe2\x80\xaa", "\xe2\x80\xa7\xe2\x80\xaa"},  // U+2027, U+202A stay
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Quoted(c.in), "\"" + std::string(c.want) + "\"") << c.in;
  }
}

// Each byte at which no well-formed sequence starts becomes one \ufffd; the bytes after it
// are looked at afresh, so a valid character right behind a broken one survives.
TEST(JSONStringTest, ReplacesEachByteThatStartsNoValidSequence) {
  constexpr Case kCases[] = {
      {"\x80", "\\ufffd"},                                  // lone continuation byte
      {"a\xbf" "b", "a\\ufffdb"},
      {"\xc0\x80", "\\ufffd\\ufffd"},                       // overlong NUL
      {"\xc1\xbf", "\\ufffd\\ufffd"},                       // overlong DEL
      {"\xe0\x80\xaf", "\\ufffd\\ufffd\\ufffd"},            // overlong slash
      {"\xe0\x9f\xbf", "\\ufffd\\ufffd\\ufffd"},            // overlong U+07FF
      {"\xf0\x8f\xbf\xbf", "\\ufffd\\ufffd\\ufffd\\ufffd"}, // overlong U+FFFF
      {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},            // surrogate U+D800
      {"\xed\xbf\xbf", "\\ufffd\\ufffd\\ufffd"},            // surrogate U+DFFF
      {"\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"}, // U+110000
      {"\xf5\x80\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},
      {"\xf8\x88\x80\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd"},  // old five-byte form
      {"\xfe\xff", "\\ufffd\\ufffd"},
      {"\xe2\x82", "\\ufffd\\ufffd"},                       // cut short at the end
      {"\xf0\x9f\x91", "\\ufffd\\ufffd\\ufffd"},
      {"\xe2\x82" "A", "\\ufffd\\ufffdA"},                  // cut short by ASCII
      {"\xc3<", "\\ufffd\\u003c"},                          // ... even an escaped one
      {"\xe2\xe2\x82\xac", "\\ufffd\xe2\x82\xac"},          // a new lead restarts: the euro sign
      {"\xf0\x9f\x91\xbb\xbb", "\xf0\x9f\x91\xbb\\ufffd"},  // one continuation too many
      {"\xc3\xa9\xa9", "\xc3\xa9\\ufffd"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Quoted(c.in), "\"" + std::string(c.want) + "\"") << ::testing::PrintToString(c.in);
  }
}

// A real JSON reader gets every valid text back, and U+FFFD for each replaced byte.
TEST(JSONStringTest, ReadsBackWithAJSONParser) {
  constexpr Case kCases[] = {
      {"say \"hi\" \\ <a&b> \n\r\t\b\f\x01\x1f\x7f", "say \"hi\" \\ <a&b> \n\r\t\b\f\x01\x1f\x7f"},
      {kNul, kNul},
      {"caf\xc3\xa9 \xe2\x80\xa8\xe2\x80\xa9 \xf0\x9f\x91\xbb \xf4\x8f\xbf\xbf",
       "caf\xc3\xa9 \xe2\x80\xa8\xe2\x80\xa9 \xf0\x9f\x91\xbb \xf4\x8f\xbf\xbf"},
      {"x\xc0\x80y\xed\xa0\x80z\xe2\x82",
       "x\xef\xbf\xbd\xef\xbf\xbdy\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const auto& c : kCases) {
    const std::string json = Quoted(c.in);
    const auto parsed = nlohmann::json::parse(json);  // throws on invalid JSON or UTF-8
    EXPECT_EQ(parsed.get<std::string>(), c.want) << json;
  }
}

}  // namespace
