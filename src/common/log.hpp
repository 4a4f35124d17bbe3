// The process-wide logging channel: bare lines on standard error, no prefixes.
#pragma once

#include <string_view>

// Writes `message` to standard error, adding a line break when it lacks one.
void LogWarning(std::string_view message);

// Writes `message` like LogWarning, flushes standard output and ends the process with status 1.
[[noreturn]] void LogFatal(std::string_view message);
