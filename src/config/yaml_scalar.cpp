// YAML 1.1 resolution of plain scalars: null, booleans, integers in every base, floats,
// timestamps.
#include "config/yaml_scalar.hpp"

#include "config/scalar_forms.hpp"

#include <charconv>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (word == text) return true;
  }
  return false;
}

// The scalars that YAML 1.1 resolves by their whole spelling.
std::optional<ResolvedScalar> LookUpWord(std::string_view text) {
  if (IsOneOf(text, {"", "~", "null", "Null", "NULL"})) return ResolvedScalar{ScalarType::Null};
  if (IsOneOf(text, {"y", "Y", "yes", "Yes", "YES", "n", "N", "no", "No", "NO", "true", "True",
                     "TRUE", "false", "False", "FALSE", "on", "On", "ON", "off", "Off", "OFF"})) {
    return ResolvedScalar{ScalarType::Bool};
  }
  ResolvedScalar number{ScalarType::Float};
  if (IsOneOf(text, {".nan", ".NaN", ".NAN"})) {
    number.number = std::numeric_limits<double>::quiet_NaN();
  } else if (IsOneOf(text, {".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF"})) {
    number.number = kInf;
  } else if (IsOneOf(text, {"-.inf", "-.Inf", "-.INF"})) {
    number.number = -kInf;
  } else {
    return std::nullopt;
  }
  return number;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Digits in `base` without sign; nothing when a digit is invalid or the value exceeds 64 bits.
std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base) {
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto digit = static_cast<unsigned>(DigitValue(c));
    if (digit >= base) return std::nullopt;
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

// An unsigned number whose base follows from its prefix: 0b, 0o, 0x (either case), a
// leading 0 for octal, decimal otherwise.
std::optional<std::uint64_t> ParseWithPrefix(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] != '0') return ParseDigits(text, 10);
  if (text.size() >= 3) {
    switch (text[1]) {
      case 'b': case 'B': return ParseDigits(text.substr(2), 2);
      case 'o': case 'O': return ParseDigits(text.substr(2), 8);
      case 'x': case 'X': return ParseDigits(text.substr(2), 16);
      default: break;
    }
  }
  return ParseDigits(text.substr(1), 8);
}

// A signed integer that fits 64 bits as signed, else an unsigned one that fits 64 bits.
std::optional<ResolvedScalar> ParseInteger(std::string_view text) {
  constexpr std::uint64_t kSignedLimit = std::uint64_t{1} << 63;
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
  if (auto value = ParseWithPrefix(digits)) {
    if (negative ? *value <= kSignedLimit : *value < kSignedLimit) {
      return ResolvedScalar{ScalarType::Int, negative && *value != 0, *value, 0};
    }
  }
  // Only numbers without a sign may use the full unsigned range.
  if (auto value = ParseWithPrefix(text)) return ResolvedScalar{ScalarType::Int, false, *value, 0};
  return std::nullopt;
}

std::optional<ResolvedScalar> ParseFloat(std::string_view text, bool (*is_form)(std::string_view)) {
  if (!is_form(text)) return std::nullopt;
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double number = 0;
  // Numbers beyond the range of a double stay text.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return ResolvedScalar{ScalarType::Float, false, 0, number};
}

}  // namespace

ResolvedScalar ResolvePlainScalar(std::string_view text) {
  if (auto word = LookUpWord(text)) return *word;
  if (text.empty()) return {};
  const char first = text[0];
  if (first == '.') {
    if (auto number = ParseFloat(text, IsDotFloatForm)) return *number;
  } else if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
    if (IsTimestampForm(text)) {
      return ResolvedScalar{ScalarType::Timestamp};
    }
    std::string plain;
    for (char c : text) {
      if (c != '_') plain.push_back(c);
    }
    if (auto integer = ParseInteger(plain)) return *integer;
    if (auto number = ParseFloat(plain, IsFloatForm)) return *number;
  }
  return {};
}

bool IsBase60Number(std::string_view text) {
  return IsBase60Form(text);
}

std::string_view ScalarTypeTag(ScalarType type) {
  switch (type) {
    case ScalarType::Null: return "tag:yaml.org,2002:null";
    case ScalarType::Bool: return "tag:yaml.org,2002:bool";
    case ScalarType::Int: return "tag:yaml.org,2002:int";
    case ScalarType::Float: return "tag:yaml.org,2002:float";
    case ScalarType::Timestamp: return "tag:yaml.org,2002:timestamp";
    case ScalarType::Str: break;
  }
  return "tag:yaml.org,2002:str";
}
