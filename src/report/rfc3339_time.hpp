// Writes time values in the RFC 3339 form, in the zone each value is held in.
#pragma once

#include <string>

#include "common/error.hpp"
#include "records/time_value.hpp"

// Returns `t` as YYYY-MM-DDThh:mm:ss, then "." and the nanoseconds with trailing zeros
// removed when they are not zero, then "Z" for a zero zone offset or ±hh:mm in whole
// minutes. Fails when the year lies outside 0 to 9999 or the offset is 24 hours or more.
Result<std::string> FormatRFC3339(const TimeValue& t);
