// Turns option texts into typed values.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error.hpp"

namespace cli {

// Parses an unsigned 64-bit number: decimal, or hexadecimal after 0x, octal after 0o or a
// leading 0, binary after 0b (prefix letters in either case); "_" may separate digits
// only when a prefix is present. Fails with the invalid-syntax or out-of-range reason.
Result<std::uint64_t> ParseUnsigned(std::string_view text);

// Parses 1, t, T, TRUE, true, True and 0, f, F, FALSE, false, False; fails with the
// invalid-syntax reason for anything else.
Result<bool> ParseBoolean(std::string_view text);

}  // namespace cli
