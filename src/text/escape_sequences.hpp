// Finds the terminal escape sequences that table widths leave out, byte by byte.
#pragma once

#include <cstddef>
#include <string_view>

// Returns the end of the escape sequence that starts at byte `pos` of UTF-8 `text`, or `pos`
// when none starts there. A sequence is ESC or CSI (U+009B), a run of [ ] ( ) # ; ?, and
// either a run of letters, digits and ";" closed by BEL, or optional numbers of up to four
// digits joined by ";" and one final character from 0-9 A-P R Z c f-n q r t y = > < ~; where
// both could end, the BEL form wins, and the numbers are taken as a backtracking pattern
// matcher takes them (greedily, giving digits back until a final character follows). Scanning
// a text from its start and skipping each sequence found removes what StripEscapeSequences
// removes. Never fails.
std::size_t EscapeSequenceEnd(std::string_view text, std::size_t pos);
