// What one lookup may hold of the answers to its group searches, counted as each entry arrives,
// over every page and every ranged follow-up, so that a server cannot make it hold more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.hpp"
#include "connection/answer_budget.hpp"

// How much of member names one lookup may hold: 256 MiB, each name counted with 32 bytes
// beside its characters (its offset in the list and its share of the lookup's name tables).
// Ranges alone would allow 10,000 answers of up to 256 MiB each; the budget stops a server
// that sends ever more names long before memory runs out, yet leaves room for the largest
// groups: 2,000,001 names of 32 bytes count 122 MiB, less than half. It also keeps a lookup
// below 8.4 million names, so 32-bit numbers can count them.
inline constexpr std::uint64_t kMemberBytesBudget = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kNameOverheadBytes = 32;

// How much the group searches' answers of one lookup may hold as a whole: 320 MiB, every DN,
// attribute name and value counted with its bytes, each value with 16 bytes more (its offset in
// its list and the list's share) and each entry and attribute with 64 more (its record and its
// name's string). Pages of a paged search and ranged member lists count together. A group of
// 2,000,001 names of 32 bytes counts 92 MiB; descriptions, object classes and the like of
// directories of any real size stay far below.
inline constexpr std::uint64_t kAnswerBytesBudget = std::uint64_t{320} << 20;
inline constexpr std::uint64_t kValueOverheadBytes = 16;
inline constexpr std::uint64_t kPartOverheadBytes = 64;

// Counts the entries of a lookup's group searches against both budgets. The first entry or
// attribute that takes the count past a budget is refused with "the lookup's member names
// exceed the limit of 256 MiB" (memberUid values, ranged or not, in any case) or "the lookup's
// answers exceed the limit of 320 MiB" (everything).
class LookupBudget final : public AnswerBudget {
 public:
  // What has been counted.
  struct Held {
    std::uint64_t members = 0;
    std::uint64_t answers = 0;
  };

  Result<void> ChargeEntry(std::size_t dn_bytes) override;
  Result<void> ChargeAttribute(std::string_view name, std::size_t count,
                               std::size_t bytes) override;

  Held held() const { return held_; }
  // Goes back to what `held` says, when the entries counted since are dropped (a search that
  // runs again page by page).
  void Restore(Held held) { held_ = held; }

 private:
  Result<void> Check() const;

  Held held_;
};
