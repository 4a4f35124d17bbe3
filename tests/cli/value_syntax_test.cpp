// Number, boolean, quoting and trimming rules of option values.
#include "cli/value_syntax.hpp"

#include <gtest/gtest.h>

#include "cli/quote.hpp"
#include "cli/white_space.hpp"

namespace {

// Pins down how option values are read as numbers and booleans, and how texts are quoted and
// trimmed. Each test runs a table of inputs through one function and compares the value or the
// exact error text. The parser tests build their expected messages with QuoteText, whose own
// output is checked against literals further down.
TEST(ParseUnsignedTest, AcceptsEveryBaseAndRejectsMalformedNumbers) {
  struct Case {
    std::string_view in;
    std::uint64_t want;
  };
  // The spellings of 636 agree by value: 0x27c is 2*256 + 7*16 + 12, and octal 1174 is 512 + 64 +
  // 56 + 4. An underscore may follow the base prefix, and a bare leading 0 counts as one, hence
  // "0_1174". The last two rows are the largest 64-bit value.
  constexpr Case kValid[] = {
      {"636", 636},
      {"0", 0},
      {"0x27c", 636},
      {"0X27C", 636},
      {"0o1174", 636},
      {"0O1174", 636},
      {"01174", 636},
      {"0b1010", 10},
      {"0B11", 3},
      {"0x_2_7c", 636},
      {"0_1174", 636},
      {"0b1_0", 2},
      {"18446744073709551615", 18446744073709551615ULL},
      {"0xffffffffffffffff", ~0ULL},
  };
  for (const auto& c : kValid) {
    auto got = cli::ParseUnsigned(c.in);
    ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().text;
    EXPECT_EQ(*got, c.want) << c.in;
  }
  // "1_000" fails because underscores need a base prefix, and "08" because the leading 0 makes it
  // octal. Signs and surrounding spaces are refused too, and the last entry is a full-width digit,
  // not an ASCII one.
  constexpr std::string_view kSyntax[] = {"",       "abc", "-1",  "+1",  " 1",  "1 ",
                                          "1_000",  "0x",  "0b2", "08",  "0x_", "0x1_",
                                          "0x1__2", "_1",  "1.5", "0o8", "0xg", "１"};
  for (std::string_view in : kSyntax) {
    auto got = cli::ParseUnsigned(in);
    ASSERT_FALSE(got.has_value()) << in;
    EXPECT_EQ(got.error().text,
              "strconv.ParseUint: parsing " + cli::QuoteText(in) + ": invalid syntax");
  }
  // The first two are both 2^64, one more than fits: well-formed numbers that must get the range
  // message, not the syntax one.
  constexpr std::string_view kRange[] = {"18446744073709551616", "0x10000000000000000",
                                         "99999999999999999999999999"};
  for (std::string_view in : kRange) {
    auto got = cli::ParseUnsigned(in);
    ASSERT_FALSE(got.has_value()) << in;
    EXPECT_EQ(got.error().text,
              "strconv.ParseUint: parsing \"" + std::string(in) + "\": value out of range");
  }
}

TEST(ParseBooleanTest, AcceptsTheTwelveSpellingsOnly) {
  for (std::string_view in : {"1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_EQ(cli::ParseBoolean(in), true) << in;
  }
  for (std::string_view in : {"0", "f", "F", "FALSE", "false", "False"}) {
    EXPECT_EQ(cli::ParseBoolean(in), false) << in;
  }
  // Case is not simply ignored, as "tRUE" shows, and blanks are not trimmed.
  for (std::string_view in : {"", "yes", "tRUE", "2", " true"}) {
    auto got = cli::ParseBoolean(in);
    ASSERT_FALSE(got.has_value()) << in;
    EXPECT_EQ(got.error().text,
              "strconv.ParseBool: parsing " + cli::QuoteText(in) + ": invalid syntax");
  }
}

TEST(QuoteTextTest, EscapesWhatATerminalWouldNotShow) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  constexpr Case kCases[] = {
      {"", R"("")"},
      {"ldap.example.org", R"("ldap.example.org")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string_view("\x00\x1b\x7f", 3), R"("\x00\x1b\x7f")"},
      {"caf\xc3\xa9 \xe6\x97\xa5", "\"caf\xc3\xa9 \xe6\x97\xa5\""},
      {"bad\xff\xc3", R"("bad\xff\xc3")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},  // an encoded surrogate is not UTF-8
      {"\xc2\x85|\xc2\xa0|\xe2\x80\x8b|\xef\xbb\xbf", R"("\u0085|\u00a0|\u200b|\ufeff")"},
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},
  };
  for (const auto& c : kCases) EXPECT_EQ(cli::QuoteText(c.in), c.want) << c.in;
}

TEST(TrimSpaceTest, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  // The lone \xff in the last row is not valid UTF-8; it must be kept while the blanks around it
  // go.
  constexpr Case kCases[] = {
      {"  alice\t\n", "alice"},
      {"a b", "a b"},
      {" \t\r\n\v\f", ""},
      {"\xc2\xa0x\xe3\x80\x80", "x"},      // no-break space, ideographic space
      {"\xe2\x80\x8bx", "\xe2\x80\x8bx"},  // zero width space is no white space
      {" \xff ", "\xff"},
  };
  for (const auto& c : kCases) EXPECT_EQ(cli::TrimSpace(c.in), c.want) << c.in;
}

}  // namespace
