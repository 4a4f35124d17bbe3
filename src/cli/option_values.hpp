// The typed side of an option: its kind, parsing its texts, storing values, its default text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/command.hpp"

namespace cli {

// True for text and number options, which take a value; false for booleans.
bool TakesValue(const Option& option);

// The kind's name: "bool", "string" or "uint".
std::string_view KindName(const Option& option);

// Parses `text` as a value of the option's kind; fails with the parser's reason.
Result<OptionValue> ParseOptionText(const Option& option, std::string_view text);

// Writes `value` into the option's destination, if it has one of the value's type.
void StoreValue(const Option& option, const OptionValue& value);

// The default as help shows it, or nothing: `default_text` when set (nothing when it is
// empty); else "false"/"true", the number in decimal, or a non-empty text quoted.
std::optional<std::string> DefaultText(const Option& option);

}  // namespace cli
