// How many terminal cells a text takes, with escape sequences counting nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/width_mode.hpp"

// Returns the cells one code point takes in `mode`: 0, 1 or 2. Never fails.
int CodePointWidth(char32_t code_point, WidthMode mode);

// Returns the cells `text` takes in `mode`: each extended grapheme cluster counts as its first
// code point of non-zero width (0 when it has none). Escape sequences are not removed.
std::size_t DisplayWidth(std::string_view text, WidthMode mode);

// Returns DisplayWidth of `text` after StripEscapeSequences in `mode`, worked out in one pass
// over the bytes, escape sequences found by EscapeSequenceEnd and each code point's width
// looked up once per process; nullopt when `text` is not valid UTF-8 or holds a code point that
// may join a grapheme cluster with its neighbours (a combining mark, a joiner, a regional
// indicator, a Hangul jamo...), which only the full way measures rightly.
std::optional<std::size_t> QuickVisibleWidth(std::string_view text, WidthMode mode);

// Returns DisplayWidth of `text` after StripEscapeSequences, in the process's mode: the quick
// way when it has an answer, else the full one.
std::size_t VisibleWidth(std::string_view text);

// Sets the process's mode; start-up calls it once, before any report is printed.
void SetWidthMode(WidthMode mode);

// Returns the process's mode (Normal until SetWidthMode is called).
WidthMode CurrentWidthMode();
