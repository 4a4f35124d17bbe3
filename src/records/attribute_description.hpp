// Compares LDAP attribute descriptions (a type, then options after semicolons) the way the
// protocol does: types and options ignore ASCII case.
#pragma once

#include <string_view>

// `c` with A to Z turned into a to z; every other byte unchanged.
char FoldASCII(char c);

// True when `a` and `b` are equal once ASCII letters are folded to lower case.
bool EqualsIgnoringASCIICase(std::string_view a, std::string_view b);

// The type of `description`: the text before its first semicolon (all of it when none).
std::string_view AttributeType(std::string_view description);

// True when `description` names the attribute `type` itself: the same type, ignoring ASCII
// case, and no options ("CN" is cn; "cn;lang-de" and "memberUid;range=0-9" are not).
bool IsAttribute(std::string_view description, std::string_view type);
