// Makes control characters in outside text visible before it reaches a terminal.
#pragma once

#include <string>
#include <string_view>

// Returns `text` with every C0 control character except TAB and LF, DEL, and every C1 control
// (U+0080..U+009F) replaced by the visible escape \xHH (lower-case hex of the code point), so
// directory data cannot move the cursor, retitle the window or fake report lines. Invalid UTF-8
// bytes are kept as they are. Never fails.
std::string EscapeControlCharacters(std::string_view text);
