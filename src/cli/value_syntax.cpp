// Number and boolean syntax of option values, on the command line and in the environment.
#include "cli/value_syntax.hpp"

#include <array>
#include <limits>

#include "cli/usage_messages.hpp"

namespace cli {
namespace {

// Each parser passes its own name here, with the rejected text, to the builder of the failure
// reason.
constexpr std::string_view kUnsignedParser = "strconv.ParseUint";
constexpr std::string_view kBooleanParser = "strconv.ParseBool";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of a digit in bases up to 36; 36 for a character that is no digit at all.
unsigned DigitValue(char c) {
  // The result ignores the base in use, so callers must compare it: "f" gives 15, a digit in base
  // 16 but not in base 10.
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (Lower(c) >= 'a' && Lower(c) <= 'z') return static_cast<unsigned>(Lower(c) - 'a' + 10);
  // 36 lies above the largest base used here, 16, so a caller's `>= base` test also rejects signs,
  // spaces and "_".
  return 36;
}

// True when every "_" sits between two digits, a base prefix counting as a digit.
bool UnderscoresSeparateDigits(std::string_view text, std::size_t prefix_length, unsigned base) {
  // Starting true after a prefix lets "0x_1f" pass.
  bool after_digit = prefix_length > 0;
  bool after_underscore = false;
  for (std::size_t i = prefix_length; i < text.size(); ++i) {
    if (text[i] == '_') {
      // Two underscores in a row end here, as in "0x1__2": the first one cleared `after_digit`.
      if (!after_digit) return false;
      after_digit = false;
      after_underscore = true;
    } else {
      if (DigitValue(text[i]) >= base) return false;
      after_digit = true;
      after_underscore = false;
    }
  }
  // A trailing underscore, as in "0x1_", has no digit after it.
  return !after_underscore;
}

}  // namespace

Result<std::uint64_t> ParseUnsigned(std::string_view text) {
  const auto syntax_error = [&] {
    return std::unexpected(Error::Plain(InvalidSyntaxReason(kUnsignedParser, text)));
  };
  if (text.empty()) return syntax_error();
  unsigned base = 10;
  std::size_t prefix_length = 0;
  if (text[0] == '0') {
    // A marker needs a digit behind it. "0x" alone therefore counts as octal, where "x" fails as a
    // digit; "0" alone skips the loop and gives 0.
    const char marker = text.size() >= 3 ? Lower(text[1]) : '\0';
    if (marker == 'x' || marker == 'o' || marker == 'b') {
      base = marker == 'x' ? 16U : marker == 'o' ? 8U : 2U;
      prefix_length = 2;
    } else {
      base = 8;
      prefix_length = 1;
    }
  }
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  bool saw_underscore = false;
  for (std::size_t i = prefix_length; i < text.size(); ++i) {
    const char c = text[i];
    // Without a prefix "_" falls through to DigitValue and fails, so "1_000" is refused while
    // "0_17" gives 15.
    if (c == '_' && prefix_length > 0) {
      saw_underscore = true;
      continue;
    }
    const unsigned digit = DigitValue(c);
    if (digit >= base) return syntax_error();
    // Tested before multiplying, since unsigned arithmetic would wrap silently. After
    // 1844674407370955161 in base 10, a digit 5 still fits (the maximum), but 6 lowers the limit
    // to 1844674407370955160 and fails.
    if (value > (max - digit) / base) {
      return std::unexpected(Error::Plain(OutOfRangeReason(kUnsignedParser, text)));
    }
    value = value * base + digit;
  }
  // Runs after the loop, so a number too large is reported as out of range even when its
  // underscores are misplaced.
  if (saw_underscore && !UnderscoresSeparateDigits(text, prefix_length, base)) {
    return syntax_error();
  }
  return value;
}

Result<bool> ParseBoolean(std::string_view text) {
  constexpr std::array<std::string_view, 6> kTrue{"1", "t", "T", "TRUE", "true", "True"};
  constexpr std::array<std::string_view, 6> kFalse{"0", "f", "F", "FALSE", "false", "False"};
  for (std::string_view word : kTrue) {
    if (text == word) return true;
  }
  for (std::string_view word : kFalse) {
    if (text == word) return false;
  }
  return std::unexpected(Error::Plain(InvalidSyntaxReason(kBooleanParser, text)));
}

}  // namespace cli
