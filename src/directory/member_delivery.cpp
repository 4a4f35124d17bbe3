// Numbers the distinct member names through an open-addressing table, resolves them a slice at
// a time keeping only the accounts found, and hands the records over member by member.
#include "directory/member_delivery.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "directory/member_batches.hpp"
#include "records/placeholder_user.hpp"

namespace {

// Where a name first appears: its group and its place in that group's MemberUIDs.
struct NamePlace {
  std::uint32_t group;
  std::uint32_t position;
};

std::string_view NameAt(const std::vector<Group>& groups, const NamePlace& place) {
  return groups[place.group].MemberUIDs[place.position];
}

// The first place of each distinct name, numbered in order of first appearance, and for each
// member (the groups' MemberUIDs one after another) which distinct name it is. The table of
// distinct-name numbers is probed linearly: one word per slot, where a node-based map would
// cost a node, a hash and a pointer per name.
std::vector<NamePlace> NumberNames(const std::vector<Group>& groups,
                                   std::vector<std::uint32_t>& distinct_of) {
  std::size_t members = 0;
  for (const Group& group : groups) members += group.MemberUIDs.size();
  std::vector<NamePlace> distinct;
  distinct_of.reserve(members);
  constexpr std::uint32_t kEmpty = UINT32_MAX;
  const std::size_t slots = std::bit_ceil(2 * members + 1);  // at most half full
  std::vector<std::uint32_t> table(slots, kEmpty);
  const std::hash<std::string_view> hash;
  for (std::uint32_t g = 0; g < groups.size(); ++g) {
    for (std::uint32_t p = 0; p < groups[g].MemberUIDs.size(); ++p) {
      const std::string_view name = groups[g].MemberUIDs[p];
      std::size_t slot = hash(name) & (slots - 1);
      while (table[slot] != kEmpty && NameAt(groups, distinct[table[slot]]) != name) {
        slot = (slot + 1) & (slots - 1);
      }
      if (table[slot] == kEmpty) {
        table[slot] = static_cast<std::uint32_t>(distinct.size());
        distinct.push_back({g, p});
      }
      distinct_of.push_back(table[slot]);
    }
  }
  return distinct;
}

// Passes on the progress of one slice as progress over all distinct names.
class SliceProgress final : public LookupProgress {
 public:
  SliceProgress(LookupProgress& whole, std::size_t before, std::size_t total)
      : whole_(whole), before_(before), total_(total) {}
  void MembersResolved(std::size_t done, std::size_t /*total*/) override {
    whole_.MembersResolved(before_ + done, total_);
  }

 private:
  LookupProgress& whole_;
  std::size_t before_;
  std::size_t total_;
};

}  // namespace

Result<ResolvedMembers> ResolveGroupMembers(LDAPSession& session, std::vector<Group> groups,
                                            LookupProgress& progress, std::size_t slice_names) {
  ResolvedMembers resolved;
  const std::vector<NamePlace> distinct = NumberNames(groups, resolved.distinct_of_);
  resolved.account_of_.assign(distinct.size(), ResolvedMembers::kNoAccount);
  for (std::size_t start = 0; start < distinct.size(); start += slice_names) {
    const std::size_t end = std::min(distinct.size(), start + slice_names);
    std::vector<std::string_view> names;
    names.reserve(end - start);
    for (std::size_t d = start; d < end; ++d) names.push_back(NameAt(groups, distinct[d]));
    SliceProgress slice_progress(progress, start, distinct.size());
    auto accounts = ResolveMemberNames(session, names, {}, slice_progress);
    if (!accounts) return std::unexpected(std::move(accounts.error()));
    // Room for this slice's accounts in one step: growing one account at a time would move
    // each of them and touch twice the memory.
    const auto found = static_cast<std::size_t>(std::ranges::count_if(
        *accounts, [](const std::optional<User>& account) { return account.has_value(); }));
    if (resolved.accounts_.capacity() < resolved.accounts_.size() + found) {
      resolved.accounts_.reserve(
          std::max(resolved.accounts_.size() + found, 2 * resolved.accounts_.capacity()));
    }
    for (std::size_t i = 0; i < accounts->size(); ++i) {
      if (!(*accounts)[i]) continue;
      resolved.account_of_[start + i] = static_cast<std::uint32_t>(resolved.accounts_.size());
      resolved.accounts_.push_back(std::move(*(*accounts)[i]));
    }
  }
  resolved.groups_ = std::move(groups);
  return resolved;
}

void ResolvedMembers::Deliver(GroupsWithMembersSink& sink) const {
  std::size_t member = 0;
  for (const Group& group : groups_) {
    sink.BeginGroup(group, group.MemberUIDs.size());
    for (const std::string_view name : group.MemberUIDs) {
      const std::uint32_t account = account_of_[distinct_of_[member++]];
      if (account == kNoAccount) {
        sink.Member(MakePlaceholderUser(name));
      } else {
        sink.Member(accounts_[account]);
      }
    }
    sink.EndGroup();
  }
}

bool ResolvedMembers::AllRecords(
    const std::function<bool(const BasicLDAPAttributes&)>& holds) const {
  if (!std::ranges::all_of(groups_, holds)) return false;
  if (!std::ranges::all_of(accounts_, holds)) return false;
  // Placeholders differ in nothing but their names: the first stands for all.
  std::size_t member = 0;
  for (const Group& group : groups_) {
    for (const std::string_view name : group.MemberUIDs) {
      if (account_of_[distinct_of_[member++]] == kNoAccount) {
        return holds(MakePlaceholderUser(name));
      }
    }
  }
  return true;
}
