// Writes texts as JSON strings that are safe to embed in HTML and always valid UTF-8.
#pragma once

#include <string>
#include <string_view>

// Appends `text` to `out` as a quoted JSON string: quotation mark, backslash and control
// bytes escaped (\n \r \t \b \f by name, others as \u00xx); <, > and & as \u003c, \u003e and
// \u0026; U+2028 and U+2029 as \u2028 and \u2029; every byte at which no well-formed UTF-8
// sequence begins as \ufffd; all other bytes unchanged. Never fails.
void AppendJSONString(std::string& out, std::string_view text);
