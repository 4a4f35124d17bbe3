// Compares LDAP attribute descriptions (a type, then options after semicolons) the way the
// protocol does: types and options ignore ASCII case.
#pragma once

#include <cstddef>
#include <string_view>

// `c` with A to Z turned into a to z; every other byte unchanged. Inline, as the attribution of
// every value of every entry folds its bytes.
inline char FoldASCII(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `a` and `b` are equal once ASCII letters are folded to lower case.
inline bool EqualsIgnoringASCIICase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldASCII(a[i]) != FoldASCII(b[i])) return false;
  }
  return true;
}

// The type of `description`: the text before its first semicolon (all of it when none).
std::string_view AttributeType(std::string_view description);

// True when `description` names the attribute `type` itself: the same type, ignoring ASCII
// case, and no options ("CN" is cn; "cn;lang-de" and "memberUid;range=0-9" are not).
bool IsAttribute(std::string_view description, std::string_view type);
