// Reads directory time stamps written in the strict UTC form of LDAP generalized time.
#pragma once

#include <optional>
#include <string_view>

#include "records/time_value.hpp"

// Returns the instant of `text`, held in UTC, when `text` is exactly YYYYMMDDhhmmss, an
// optional "." or "," fraction of one or more digits, and "Z"; returns nothing for any other
// text (zone offsets, lower-case "z", missing fields, impossible dates, trailing text).
std::optional<TimeValue> ParseGeneralizedTime(std::string_view text);
