// Tells whether two distinguished names name the same entry, as far as a client can know it
// without the directory's schema.
#pragma once

#include <string>
#include <string_view>

// `dn` with the attribute type of each relative name (the text before its "=") in ASCII lower
// case and the values byte for byte as they are, so that two spellings of one entry's name by
// the same server get the same identity. Types ignore case in every directory; whether a
// value's case, spaces or escapes count is up to the matching rule of its attribute in the
// directory's schema, so values are not folded: folding could give two entries that the
// directory keeps apart one identity. A backslash escapes the byte after it, so an escaped
// "," "+" or "=" stays inside its value.
std::string DNIdentity(std::string_view dn);
