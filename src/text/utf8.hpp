// Walks UTF-8 text one code point at a time, tolerating invalid bytes.
#pragma once

#include <cstddef>
#include <string_view>

// Whether `byte` continues a multi-byte sequence (10xxxxxx) rather than starting one.
inline bool IsUTF8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One step through a UTF-8 text.
struct DecodedCodePoint {
  char32_t code_point = 0;  // U+FFFD when the bytes form no valid sequence
  std::size_t length = 1;   // bytes consumed: the sequence, or 1 for an invalid byte
  bool valid = false;       // false when the first byte starts no valid sequence
};

// Decodes the sequence that starts at byte `pos` (< text.size()). Never fails: an invalid,
// overlong, truncated or surrogate sequence yields one invalid byte.
DecodedCodePoint DecodeUTF8At(std::string_view text, std::size_t pos);

// Returns the number of code points in `text`; each invalid byte counts as one.
std::size_t CodePointCount(std::string_view text);

// Returns the longest prefix of `text` of at most `max_bytes` bytes that does not end inside
// a multi-byte character, so a cut text stays valid UTF-8 where it was valid before.
std::string_view CutAtCharacterBoundary(std::string_view text, std::size_t max_bytes);
