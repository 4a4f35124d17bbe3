// The "Last Modification" text: a coarse age and the absolute local time of a time stamp.
#pragma once

#include <optional>
#include <string>

#include "records/time_value.hpp"
#include "report/clock.hpp"

// Returns "∅" for an absent time stamp; otherwise the age relative to `clock` ("   3 minutes
// ago", future instants in seconds, from 31 days on in years of 365 days) followed by the local
// date, time and zone in parentheses. Never fails.
std::string FormatTimeStamp(const std::optional<TimeValue>& t, const Clock& clock);

// FormatTimeStamp against the system clock.
std::string FormatTimeStamp(const std::optional<TimeValue>& t);

// Returns "YYYY-MM-DD hh:mm:ss ZONE", with the zone's offset as +hhmm or -hhmm when it has no
// abbreviation. Never fails.
std::string FormatLocalTime(const ClockReading& reading);
