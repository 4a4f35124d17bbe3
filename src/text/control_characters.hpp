// Makes control characters in outside text visible before it reaches a terminal.
#pragma once

#include <string>
#include <string_view>

// Returns a table cell's `text` with every C0 control character except TAB and LF, DEL, every
// C1 control (U+0080..U+009F) and every byte that begins no well-formed UTF-8 sequence (such
// as a lone 0x9B, the 8-bit CSI) replaced by the visible escape \xHH (lower-case hex of the
// code point or byte), and the bidirectional controls (Unicode's Bidi_Control set: U+061C,
// U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) by \uHHHH, so directory data cannot move
// the cursor, retitle the window, fake report lines or reorder a row. Never fails.
std::string EscapeControlCharacters(std::string_view text);

// Returns one diagnostic line's `text` with every C0 control character (TAB, CR and LF
// included), DEL, every C1 control and every lone byte 0x80..0x9F replaced by \xHH, and the
// bidirectional controls by \uHHHH as in tables, so outside text in an error can
// neither act on the terminal, split the line nor reorder it. Other bytes that begin no
// well-formed UTF-8 sequence stay, as texts cut at a byte count keep them. Never fails.
std::string EscapeDiagnosticText(std::string_view text);
