// Quotes a text for diagnostics and help defaults, so every byte of it stays visible.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Returns `text` in double quotes with backslash escapes: \" \\ \a \b \f \n \r \t \v,
// \xHH for other control bytes and bytes that are not valid UTF-8, and \uHHHH or
// \UHHHHHHHH for invisible code points (C1 controls, format characters, separators other
// than the ASCII space, private use). Never fails.
std::string QuoteText(std::string_view text);

}  // namespace cli
