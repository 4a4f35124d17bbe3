// Counts the entries of a lookup's group searches against the member names' and the answers'
// budgets.
#include "directory/lookup_budget.hpp"

#include <string>

#include "records/attribute_description.hpp"

namespace {

std::string Limit(std::string_view what, std::uint64_t budget) {
  // Shifting right by 20 turns bytes into whole MiB, so 256 << 20 prints as 256.
  return "the lookup's " + std::string(what) + " exceed the limit of " +
         std::to_string(budget >> 20) + " MiB";
}

}  // namespace

Result<void> LookupBudget::ChargeEntry(std::size_t dn_bytes) {
  // The charge is added before the check, so a refused entry stays counted until Restore.
  held_.answers += dn_bytes + kPartOverheadBytes;
  return Check();
}

Result<void> LookupBudget::ChargeAttribute(std::string_view name, std::size_t count,
                                           std::size_t bytes) {
  // 1,000 memberUid values of 8 bytes each add 9 + 64 + 8,000 + 16,000 = 24,073 here, and 8,000 +
  // 32,000 = 40,000 to the members below.
  held_.answers += name.size() + kPartOverheadBytes + bytes + count * kValueOverheadBytes;
  if (IsAttribute(AttributeType(name), "memberUid")) {
    held_.members += bytes + count * kNameOverheadBytes;
  }
  return Check();
}

// A total equal to its budget still passes; when both are exceeded, the error names the member
// names.
Result<void> LookupBudget::Check() const {
  if (held_.members > kMemberBytesBudget) {
    return std::unexpected(Error::Plain(Limit("member names", kMemberBytesBudget)));
  }
  if (held_.answers > kAnswerBytesBudget) {
    return std::unexpected(Error::Plain(Limit("answers", kAnswerBytesBudget)));
  }
  return {};
}
