// Reads and writes the range option of attribute descriptions.
#include "directory/value_range.hpp"

#include <algorithm>
#include <charconv>

#include "records/attribute_description.hpp"

namespace {

// Reads a description such as memberUid;range=0-9 into positions and writes the one that asks for
// the rest. RangeOf keeps apart an absent range, a malformed one and a parsed one, with
// ParsePosition checking each numeric bound. RangeFrom writes the open-ended form.
constexpr std::string_view kRangeOption = "range=";
// Positions beyond this are no values a server holds; the bound keeps HIGH + 1 exact.
constexpr std::uint64_t kPositionLimit = std::uint64_t{1} << 32;

// A decimal position without sign or leading plus, below kPositionLimit.
std::optional<std::uint64_t> ParsePosition(std::string_view text) {
  // Ten digits hold the largest accepted position, 4294967295; longer text is refused even when it
  // is only leading zeros.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit without an error, so the end check is what rejects
  // "12x".
  if (error != std::errc{} || end != text.data() + text.size() || value >= kPositionLimit) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string ValueRange::Text() const {
  return std::to_string(low) + "-" + (high ? std::to_string(*high) : std::string("*"));
}

Result<std::optional<ValueRange>> RangeOf(std::string_view description, std::string_view type) {
  const std::string_view found_type = AttributeType(description);
  // Equal sizes mean there is no semicolon; past this check, skipping one byte after the type
  // stays within the text.
  if (found_type.size() == description.size() || !IsAttribute(found_type, type)) {
    return std::nullopt;
  }
  const std::string_view options = description.substr(found_type.size() + 1);
  std::string_view range;
  for (std::string_view rest = options; !rest.empty();) {
    const std::string_view option = rest.substr(0, rest.find(';'));
    rest.remove_prefix(std::min(rest.size(), option.size() + 1));
    if (EqualsIgnoringASCIICase(option.substr(0, kRangeOption.size()), kRangeOption)) {
      range = option;
    }
  }
  if (range.empty()) return std::nullopt;
  auto malformed = [&] {
    return std::unexpected(Error::Plain("malformed range »" + std::string(description) + "«"));
  };
  // In "range=0-9;lang-de" the option has 9 of 17 characters, so it fails here; a second range
  // option or a trailing semicolon fails the same way.
  if (range.size() != options.size()) return malformed();  // other options beside the range
  const std::string_view bounds = range.substr(kRangeOption.size());
  const std::size_t dash = bounds.find('-');
  if (dash == std::string_view::npos) return malformed();
  const auto low = ParsePosition(bounds.substr(0, dash));
  const std::string_view high_text = bounds.substr(dash + 1);
  if (!low) return malformed();
  if (high_text == "*") return ValueRange{*low, std::nullopt};
  const auto high = ParsePosition(high_text);
  // An empty upper bound, as in "5-", fails to parse and ends here too.
  if (!high || *high < *low) return malformed();
  return ValueRange{*low, *high};
}

std::string RangeFrom(std::string_view type, std::uint64_t low) {
  return std::string(type) + ";" + std::string(kRangeOption) + std::to_string(low) + "-*";
}
