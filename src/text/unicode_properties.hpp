// The Unicode facts the display width and the escaping need: escape-sequence matches, grapheme
// clusters, East Asian Width, combining marks and bidirectional controls. Implemented on ICU in
// icu_unicode.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The East Asian Width property of a code point (Unicode Standard Annex #11).
enum class EastAsianWidth { Neutral, Ambiguous, Halfwidth, Fullwidth, Narrow, Wide };

// Returns the East Asian Width of `code_point`. Never fails.
EastAsianWidth EastAsianWidthOf(char32_t code_point);

// Returns true when `code_point` is a non-spacing or enclosing mark (general category Mn or
// Me), which covers U+0300..U+036F, U+0483..U+0489, U+1AB0..U+1ACE, U+1DC0..U+1DFF,
// U+20D0..U+20F0 and U+FE20..U+FE2F.
bool IsCombiningMark(char32_t code_point);

// Returns true when `code_point` has the Bidi_Control property: U+061C, U+200E, U+200F,
// U+202A..U+202E and U+2066..U+2069, the characters that change the order in which a line is
// shown. Never fails.
bool IsBidiControl(char32_t code_point);

// Returns true when the Grapheme_Cluster_Break of `code_point` is Other, Control, CR or LF: in a
// text of such code points every code point is a grapheme cluster of its own, CR LF aside (and
// both of those take no cell). Never fails.
bool StandsAloneInClusters(char32_t code_point);

// Returns `text` without terminal escape sequences: every left-to-right, non-overlapping match of
// ESC or CSI, a run of [ ] ( ) # ; ?, and either an optional run of letters and digits (further
// runs each led by ";") with a closing BEL, or optional numbers of up to four digits joined by
// ";" and one final character from 0-9 A-P R Z c f-n q r t y = > < ~. Invalid UTF-8 becomes
// U+FFFD. Never fails.
std::string StripEscapeSequences(std::string_view text);

// Returns the extended grapheme clusters of `text` (Unicode Standard Annex #29), each as its
// code points. Invalid UTF-8 becomes U+FFFD. Never fails.
std::vector<std::u32string> GraphemeClusters(std::string_view text);
