// Case-insensitive matching of attribute descriptions.
#include "records/attribute_description.hpp"

#include <algorithm>

char FoldASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringASCIICase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, FoldASCII, FoldASCII);
}

std::string_view AttributeType(std::string_view description) {
  return description.substr(0, description.find(';'));
}

bool IsAttribute(std::string_view description, std::string_view type) {
  return EqualsIgnoringASCIICase(description, type);
}
