// The date and time of a clock reading as decimal text, shared by the table's time stamps and
// the RFC 3339 times of the JSON report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/time_value.hpp"

// Appends what printf's "%0<width>lld" prints: the sign, then the digits, with zeros before
// them up to `width` characters in all. Never fails.
void AppendZeroPadded(std::string& out, std::int64_t value, std::size_t width);

// Appends "YYYY-MM-DD", `separator` and "hh:mm:ss", each field zero-padded as above (a year
// outside 0 to 9999 keeps its sign and every digit). Never fails.
void AppendDateAndTime(std::string& out, const ClockReading& reading, char separator);
