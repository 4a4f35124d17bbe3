// The seam through which a lookup bounds what the answers of its searches hold: the collection
// of a search tells it of each entry as it is read, before the entry's values are copied.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/error.hpp"

// Counts the parts of the entries a search collects as they arrive. A refusal stops the
// collection at once: the search is abandoned and fails with the refusal.
class AnswerBudget {
 public:
  virtual ~AnswerBudget() = default;

  // An entry with a DN of `dn_bytes` bytes begins.
  virtual Result<void> ChargeEntry(std::size_t dn_bytes) = 0;

  // The entry has an attribute described as `name` with `count` values of `bytes` bytes in all.
  virtual Result<void> ChargeAttribute(std::string_view name, std::size_t count,
                                       std::size_t bytes) = 0;
};
