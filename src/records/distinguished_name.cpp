// The identity of a distinguished name: attribute types folded, values kept.
#include "records/distinguished_name.hpp"

#include "records/attribute_description.hpp"

// Walks the name once, folding bytes while `in_type` holds and copying them otherwise; an
// unescaped comma or plus returns to folding.
std::string DNIdentity(std::string_view dn) {
  std::string identity;
  identity.reserve(dn.size());
  bool in_type = true;
  for (std::size_t i = 0; i < dn.size(); ++i) {
    const char c = dn[i];
    if (in_type) {
      identity += FoldASCII(c);
      if (c == '=') in_type = false;
      continue;
    }
    identity += c;
    // Taking the escaped byte here hides it from the separator test.
    if (c == '\\' && i + 1 < dn.size()) {
      identity += dn[++i];
    } else if (c == ',' || c == '+') {
      in_type = true;
    }
  }
  return identity;
}
