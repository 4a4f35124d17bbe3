// Parses, stores and shows option values according to the kind of their default.
#include "cli/option_values.hpp"

#include <type_traits>

#include "cli/quote.hpp"
#include "cli/value_syntax.hpp"

namespace cli {

// Derives an option's kind from the type its default value holds: boolean, text, or otherwise
// unsigned number. That decides whether it takes a value, what help calls it and how its text is
// parsed. Parsing and storing are separate steps, so a failed ParseOptionText leaves the
// destination as it was.
bool TakesValue(const Option& option) {
  return !std::holds_alternative<bool>(option.default_value);
}

std::string_view KindName(const Option& option) {
  if (std::holds_alternative<bool>(option.default_value)) return "bool";
  if (std::holds_alternative<std::string>(option.default_value)) return "string";
  return "uint";
}

Result<OptionValue> ParseOptionText(const Option& option, std::string_view text) {
  if (std::holds_alternative<std::string>(option.default_value)) {
    return OptionValue(std::string(text));
  }
  if (std::holds_alternative<bool>(option.default_value)) {
    auto flag = ParseBoolean(text);
    if (!flag) return std::unexpected(flag.error());
    return OptionValue(*flag);
  }
  auto number = ParseUnsigned(text);
  if (!number) return std::unexpected(number.error());
  return OptionValue(*number);
}

void StoreValue(const Option& option, const OptionValue& value) {
  std::visit(
      [&](auto destination) {
        using Pointer = decltype(destination);
        if constexpr (std::is_pointer_v<Pointer>) {
          using Target = std::remove_pointer_t<Pointer>;
          // A destination of another type than the value gives a null pointer here and is left
          // unchanged, without an error.
          if (const auto* typed = std::get_if<Target>(&value)) *destination = *typed;
        }
      },
      option.destination);
}

std::optional<std::string> DefaultText(const Option& option) {
  // An empty default_text differs from an unset one: it suppresses the default, as for the help
  // option, while an unset one falls through to the real default value.
  if (option.default_text) {
    if (option.default_text->empty()) return std::nullopt;
    return option.default_text;
  }
  if (const auto* flag = std::get_if<bool>(&option.default_value)) {
    return *flag ? "true" : "false";
  }
  if (const auto* number = std::get_if<std::uint64_t>(&option.default_value)) {
    return std::to_string(*number);
  }
  // Only text is left here; std::get would throw for a further kind, so adding one needs a branch
  // above.
  const auto& text = std::get<std::string>(option.default_value);
  if (text.empty()) return std::nullopt;
  return QuoteText(text);
}

}  // namespace cli
