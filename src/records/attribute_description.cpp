// Case-insensitive matching of attribute descriptions.
#include "records/attribute_description.hpp"

// Cuts at the first semicolon; without one, find returns npos and substr keeps the whole
// description.
std::string_view AttributeType(std::string_view description) {
  return description.substr(0, description.find(';'));
}

bool IsAttribute(std::string_view description, std::string_view type) {
  return EqualsIgnoringASCIICase(description, type);
}
