// Character tests on ASCII that hold whatever the locale.
#pragma once

inline bool IsASCIIDigit(char c) { return c >= '0' && c <= '9'; }
