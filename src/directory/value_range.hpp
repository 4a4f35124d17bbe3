// The range option of ranged attribute retrieval: a server that limits the values it sends
// per attribute answers with TYPE;range=LOW-HIGH, and the client asks for TYPE;range=LOW-*.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"

// The positions of the values one answer carries, counted from 0: low to high inclusive, or
// low to the last value when `high` is absent (written as *).
struct ValueRange {
  std::uint64_t low = 0;
  std::optional<std::uint64_t> high;

  // "LOW-HIGH" or "LOW-*".
  std::string Text() const;
};

// The range of `description` when it is the attribute `type` (ignoring ASCII case) with a
// range option (its name ignoring case too) and nothing else. Absent when `description` is
// another attribute or `type` without a range option. Fails when the range option is not
// exactly range=LOW-HIGH or range=LOW-* with decimal positions below 2^32, HIGH not below LOW,
// or comes with further options.
Result<std::optional<ValueRange>> RangeOf(std::string_view description, std::string_view type);

// The description that asks for the values of `type` from position `low` to the last.
std::string RangeFrom(std::string_view type, std::uint64_t low);
