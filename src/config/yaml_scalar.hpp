// Resolves plain YAML scalars to their YAML 1.1 types, for decoding and for choosing quotes.
#pragma once

#include <cstdint>
#include <string_view>

enum class ScalarType { Null, Bool, Int, Float, Timestamp, Str };

// What a plain scalar means. For Int, `negative` and `magnitude` give the value (it fits
// 64 bits as a signed or as an unsigned number); for Float, `number` holds it.
struct ResolvedScalar {
  ScalarType type = ScalarType::Str;
  bool negative = false;
  std::uint64_t magnitude = 0;
  double number = 0;
};

// The YAML 1.1 reading of a plain scalar: null words and the empty text, boolean words,
// integers in decimal, 0x, 0o, 0b or leading-0 octal with optional sign and underscores,
// floats (also .inf and .nan), timestamps (dates and date-times); everything else is text.
// Never fails.
ResolvedScalar ResolvePlainScalar(std::string_view text);

// True for YAML 1.1 base-60 numbers such as 1:20 or -1:20:30.5, which some readers
// resolve to numbers although ResolvePlainScalar keeps them as text.
bool IsBase60Number(std::string_view text);

// The full tag of a type, such as "tag:yaml.org,2002:int".
std::string_view ScalarTypeTag(ScalarType type);

// The prefix of the standard tags, written "!!" in messages.
inline constexpr std::string_view kYAMLTagPrefix = "tag:yaml.org,2002:";
