// Chooses between normal and East Asian display widths from the locale settings.
#pragma once

#include "common/environment.hpp"

// Whether Ambiguous characters take one terminal cell (Normal) or two (EastAsian).
enum class WidthMode { Normal, EastAsian };

// The variable that forces the mode: "1" gives EastAsian, any other non-empty value Normal.
inline constexpr char kEastAsianWidthVariable[] = "ZELK_LDAP_QUERY_EAST_ASIAN_WIDTH";

// Returns the mode for `env`: the override variable when it is set, otherwise the locale from
// LC_ALL, LC_CTYPE or LANG (first non-empty) and its character set. Never fails.
WidthMode DecideWidthMode(const EnvironmentLookup& env);
