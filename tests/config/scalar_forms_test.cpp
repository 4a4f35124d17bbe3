// Tests the resolution of plain scalars: the boundaries of every form, agreement with the
// regular expressions that define the forms, and values of several megabytes.
#include "config/scalar_forms.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <string_view>

#include "config/yaml_scalar.hpp"

namespace {

// Tests how an unquoted YAML value gets its type and which texts count as base-60 numbers. Tables
// fix the edges of each form, and randomly edited samples compare the hand-written checks with
// regular expressions. A last test feeds in values of about five million characters. This function
// turns types into words so that tables and failure messages stay readable.
std::string_view TypeName(ScalarType type) {
  switch (type) {
    case ScalarType::Null: return "null";
    case ScalarType::Bool: return "bool";
    case ScalarType::Int: return "int";
    case ScalarType::Float: return "float";
    case ScalarType::Timestamp: return "timestamp";
    case ScalarType::Str: break;
  }
  return "str";
}

TEST(ScalarFormsTest, ResolvesTheBoundariesOfEachForm) {
  struct Case {
    std::string_view text;
    std::string_view type;
  };
  // A text that fails one form may still fit a later one: "09" is no octal number but a valid
  // float, and 2^64 is too large for an integer and becomes a float. "1e400" has the shape of a
  // float but exceeds a double, so it stays text. Underscores are accepted in "1_0.5" but not
  // right after a leading dot.
  const Case cases[] = {
      // Integers: bases, signs, underscores, the 64-bit limits.
      {"0", "int"}, {"-0", "int"}, {"+7", "int"}, {"1_000", "int"}, {"0x1F", "int"},
      {"0X1f", "int"}, {"0o17", "int"}, {"0b101", "int"}, {"017", "int"}, {"09", "float"},
      {"0x", "str"}, {"0b2", "str"}, {"0o8", "str"}, {"-", "str"}, {"+", "str"}, {"_", "str"},
      {"18446744073709551615", "int"}, {"18446744073709551616", "float"},
      {"-9223372036854775808", "int"}, {"-9223372036854775809", "float"},
      // Floats: dot forms, exponents, what falls outside a double.
      {"1.", "float"}, {".5", "float"}, {"-.5", "float"}, {"+1.5e-3", "float"},
      {"1e5", "float"}, {"1E+5", "float"}, {"1e", "str"}, {"1e+", "str"}, {".", "str"},
      {".e5", "str"}, {".5e", "str"}, {"._5", "str"}, {"1_0.5", "float"}, {"1.5.", "str"},
      {"1e400", "str"}, {".inf", "float"}, {"-.Inf", "float"}, {".NaN", "float"},
      {"+.nan", "str"}, {"1.5 ", "str"},
      // Timestamps: the date alone needs two-digit month and day; with a time, one will do.
      {"2001-12-14", "timestamp"}, {"2001-1-14", "str"}, {"2001-12-1", "str"},
      {"201-12-14", "str"}, {"20011-12-14", "str"}, {"2001-12-14t21:59:43.10-05:00", "timestamp"},
      {"2001-1-4T1:59:43", "timestamp"}, {"2001-12-14 \t 21:59:43.10 Z", "timestamp"},
      {"2001-12-14 21:59:43Z", "timestamp"}, {"2001-12-14 21:59:43.", "timestamp"},
      {"2001-12-14 21:59:43+5", "timestamp"}, {"2001-12-14 21:59:43-05:", "str"},
      {"2001-12-14 21:59:43-05:0", "str"}, {"2001-12-14 21:59:43-123", "str"},
      {"2001-12-14 21:59:4", "str"}, {"2001-12-14 121:59:43", "str"}, {"2001-12-1421:59:43", "str"},
      {"2001-12-14 21:59:43 ", "str"}, {"2001-12-14 21:59:43 z", "str"},
      // Words.
      {"", "null"}, {"~", "null"}, {"NULL", "null"}, {"nULL", "str"}, {"y", "bool"},
      {"OFF", "bool"}, {"oFF", "str"}, {"yes ", "str"},
      // Base-60 numbers stay text here.
      {"1:20", "str"}, {"-1:20:30.5", "str"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypeName(ResolvePlainScalar(c.text).type), c.type) << c.text;
  }
}

TEST(ScalarFormsTest, RecognisesBase60Numbers) {
  struct Case {
    std::string_view text;
    bool base60;
  };
  // Each group after a colon has one or two digits and is at most 59, so "1:60" and "1:005" fail.
  // Underscores may stand in the first group, though not at its start, and in the fraction.
  const Case cases[] = {
      {"1:20", true}, {"-1:20:30.5", true}, {"+1_0:5", true}, {"1:59", true}, {"1:60", false},
      {"1:5:", false}, {"1:005", false}, {"1", false}, {":20", false}, {"_1:20", false},
      {"1:20.", true}, {"1:20._5_", true}, {"1:20.5.", false}, {"1::20", false}, {"1:2a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBase60Number(c.text), c.base60) << c.text;
}

// `text` after up to three edits, each replacing, dropping or inserting one character that
// matters to the forms.
std::string Mutate(std::string text, std::mt19937& random) {
  constexpr std::string_view kCharacters = "0123456789-+:._eETtZx \t";
  // Zero to three edits; with none the seed comes back unchanged, which keeps many samples valid.
  const int edits = static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    // The position may be one past the end. Insertion then appends, while replacing and dropping
    // skip it, so an edit can leave the text as it was.
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    const char c = kCharacters[random() % kCharacters.size()];
    switch (random() % 3) {
      case 0: if (at < text.size()) text[at] = c; break;
      case 1: if (at < text.size()) text.erase(at, 1); break;
      default: text.insert(at, 1, c); break;
    }
  }
  return text;
}

// The forms are defined by these regular expressions; texts near the edges of each form
// must get the same answer from the linear checks.
TEST(ScalarFormsTest, AgreesWithTheDefiningExpressions) {
  struct Form {
    const char* pattern;
    bool (*check)(std::string_view);
  };
  // Neighbouring raw strings join into one pattern. In the timestamp, the first alternative is a
  // bare date with two-digit month and day; the second allows one digit, but requires a time.
  // "2001-1-4" alone therefore fails, while "2001-1-4t1:59:43" matches.
  const Form forms[] = {
      {R"([-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?)", IsFloatForm},
      {R"(\.[0-9]+([eE][-+]?[0-9]+)?)", IsDotFloatForm},
      {R"([0-9]{4}-[0-9]{2}-[0-9]{2}|)"
       R"([0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt]|[ \t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\.[0-9]*)?)"
       R"(([ \t]*Z|[-+][0-9]{1,2}(:[0-9]{2})?)?)",
       IsTimestampForm},
      {R"([-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\.[0-9_]*)?)", IsBase60Form},
  };
  // Every form is tried on all seeds, so the seeds of one form also serve as near misses for the
  // others.
  const std::string_view seeds[] = {
      "-12.5e+3", ".5E7", "+.25", "1.", "2001-12-14", "2001-1-4t1:59:43.1-05:00",
      "2001-12-14 \t21:59:43 \tZ", "2001-12-14T21:59:43+5", "-1_0:59:05._1", "1:2:3", "0"};
  // The fixed seed makes a failure repeatable. The standard defines the numbers of mt19937
  // exactly, and the code takes remainders of them because the results of library distributions
  // may differ between implementations.
  std::mt19937 random(20240);
  for (const Form& form : forms) {
    const std::regex expression(form.pattern);
    int matches = 0;
    for (int round = 0; round < 20000; ++round) {
      const std::string text = Mutate(std::string(seeds[random() % std::size(seeds)]), random);
      // regex_match accepts only if the whole text fits, and the checks must do the same.
      const bool expected = std::regex_match(text, expression);
      matches += expected ? 1 : 0;
      ASSERT_EQ(form.check(text), expected) << form.pattern << " on \"" << text << '"';
    }
    // Guards against an empty success: if the edits spoiled nearly every sample, agreement would
    // only show that both sides say no.
    EXPECT_GT(matches, 100) << form.pattern;
  }
}

TEST(ScalarFormsTest, ResolvesValuesOfSeveralMegabytes) {
  // Long enough that work growing with the square of the length, or one nested call per character,
  // would show up as a hang or a crash.
  constexpr std::size_t kSize = 5'000'000;
  const std::string digits(kSize, '7');
  const std::string zeros(kSize, '0');
  struct Case {
    std::string text;
    std::string_view type;
    bool base60;
  };
  // Length alone must not decide the type. Five million zeros before "1F" still make 31, and "5"
  // and "5" with underscores between them make 55, both integers. The same number of sevens
  // exceeds a double and stays text. For base 60, a long run of zeros after "1:2" breaks the
  // two-digit limit, while underscores after "1:20." are allowed.
  const Case cases[] = {
      {digits, "str", false},  // beyond a double
      {"1." + zeros, "float", false},
      {".1" + zeros, "float", false},
      {"0x" + zeros + "1F", "int", false},
      {"5" + std::string(kSize, '_') + "5", "int", false},
      {"1" + std::string(kSize, ':'), "str", false},
      {"1:2" + std::string(kSize, '0'), "str", false},
      {"1:20." + std::string(kSize, '_'), "str", true},
      {"2001-12-14" + std::string(kSize, ' ') + "21:59:43", "timestamp", false},
      {"2001-12-14 21:59:43." + zeros + "Z", "timestamp", false},
      {std::string(kSize, 'a'), "str", false},
  };
  for (const Case& c : cases) {
    // Only the first 20 characters go into the message, so a failure does not print megabytes.
    EXPECT_EQ(TypeName(ResolvePlainScalar(c.text).type), c.type) << c.text.substr(0, 20);
    EXPECT_EQ(IsBase60Number(c.text), c.base60) << c.text.substr(0, 20);
  }
}

}  // namespace
