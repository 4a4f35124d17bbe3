// The process-wide logging channel: bare lines on standard error, no prefixes.
#pragma once

#include <string_view>

// Writes `message` to standard error, adding a line break when it lacks one. Control
// characters inside the message (line breaks included) are shown as \xHH escapes, so outside
// text in it can neither act on the terminal nor split the line.
void LogWarning(std::string_view message);

// Writes `message` like LogWarning, flushes standard output and ends the process with status 1.
[[noreturn]] void LogFatal(std::string_view message);

// Like LogFatal for a message of several lines, such as a list of decoding errors: keeps its
// line breaks and shows the other control characters of each line as escapes.
[[noreturn]] void LogFatalLines(std::string_view message);
