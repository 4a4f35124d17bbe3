// Decides which names of a batched account search an answered entry certainly stands for.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/directory_entry.hpp"

// True when `text` is non-empty printable ASCII without a leading or trailing space and
// without two spaces in a row: the server's case-ignoring, space-folding equality on such
// texts can only match texts that are equal when ASCII case is ignored.
bool IsPlainName(std::string_view text);

// How the entries of one batch answer the names the batch asked for.
struct BatchAttribution {
  // Per name, in the order given: the index of the one entry whose common name is the name
  // byte for byte, kNoEntry when no entry is, or kUncertain when only a search of that name
  // alone can tell (two such entries, or an entry the server may match in a way that differs
  // from byte equality).
  std::vector<std::size_t> entry_of_name;
  // True when some entry stands for none of the names: the server matched in a way the rule
  // does not see, so no name of the batch may be resolved from it.
  bool unexplained_entry = false;

  static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
  static constexpr std::size_t kUncertain = static_cast<std::size_t>(-2);
};

// Attributes `entries` (in the server's order) to `names`, which are distinct plain names,
// for a search that asked for the attributes `requested`. An entry counts for a name when one
// of its values of type cn (with or without options, the type compared ignoring ASCII case)
// equals the name byte for byte; it certainly does not when every such value is plain and
// differs from the name even ignoring ASCII case. An entry that carries an attribute of a type
// not requested, such as a subtype of cn that the server also matched, counts as unexplained.
BatchAttribution AttributeBatch(std::span<const std::string_view> names,
                                const std::vector<DirectoryEntry>& entries,
                                std::span<const std::string> requested);
