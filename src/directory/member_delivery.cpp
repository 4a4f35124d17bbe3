// Numbers the distinct member names through an open-addressing table, then walks the groups'
// members in order, resolving the next slice of names whenever a new name is reached.
#include "directory/member_delivery.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "directory/member_batches.hpp"

namespace {

// Where a name first appears: its group and its place in that group's MemberUIDs.
struct NamePlace {
  std::size_t group;
  std::size_t position;
};

// The distinct names of all groups and, for each member (the groups' MemberUIDs one after
// another), which distinct name it is. Distinct names are numbered in order of first appearance.
struct NamePlan {
  std::vector<NamePlace> distinct;       // first appearance of each distinct name
  std::vector<std::size_t> distinct_of;  // per member
  std::vector<std::size_t> last_member;  // per distinct name, the last member listing it
};

std::string_view NameAt(const std::vector<Group>& groups, const NamePlace& place) {
  return groups[place.group].MemberUIDs[place.position];
}

// Numbers the names with a table of distinct-name numbers probed linearly: one word per slot,
// where a node-based map would cost a node, a hash and a pointer per name.
NamePlan PlanNames(const std::vector<Group>& groups) {
  std::size_t members = 0;
  for (const Group& group : groups) members += group.MemberUIDs.size();
  NamePlan plan;
  plan.distinct_of.reserve(members);
  constexpr std::size_t kEmpty = std::numeric_limits<std::size_t>::max();
  const std::size_t slots = std::bit_ceil(2 * members + 1);  // at most half full
  std::vector<std::size_t> table(slots, kEmpty);
  const std::hash<std::string_view> hash;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t p = 0; p < groups[g].MemberUIDs.size(); ++p) {
      const std::string_view name = groups[g].MemberUIDs[p];
      std::size_t slot = hash(name) & (slots - 1);
      while (table[slot] != kEmpty && NameAt(groups, plan.distinct[table[slot]]) != name) {
        slot = (slot + 1) & (slots - 1);
      }
      if (table[slot] == kEmpty) {
        table[slot] = plan.distinct.size();
        plan.distinct.push_back({g, p});
        plan.last_member.push_back(0);
      }
      plan.last_member[table[slot]] = plan.distinct_of.size();
      plan.distinct_of.push_back(table[slot]);
    }
  }
  return plan;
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

Result<void> DeliverGroupsWithMembers(LDAPSession& session, const std::vector<Group>& groups,
                                      GroupsWithMembersSink& sink, LookupProgress& progress,
                                      std::size_t slice_names) {
  const NamePlan plan = PlanNames(groups);
  std::vector<User> slice;        // records of the distinct names slice_start onwards
  std::size_t slice_start = 0;
  std::size_t next_new = 0;       // the first distinct name not yet handed over
  std::unordered_map<std::size_t, User> kept;  // records a later member still needs
  std::size_t member = 0;
  for (const Group& group : groups) {
    sink.BeginGroup(group, group.MemberUIDs.size());
    for (std::size_t p = 0; p < group.MemberUIDs.size(); ++p, ++member) {
      const std::size_t d = plan.distinct_of[member];
      if (d != next_new) {  // listed before: its record was kept
        const auto found = kept.find(d);
        sink.Member(found->second);
        if (plan.last_member[d] == member) kept.erase(found);
        continue;
      }
      if (next_new == slice_start + slice.size()) {
        const std::size_t end = std::min(plan.distinct.size(), next_new + slice_names);
        std::vector<std::string_view> names;
        names.reserve(end - next_new);
        for (std::size_t i = next_new; i < end; ++i) {
          names.push_back(NameAt(groups, plan.distinct[i]));
        }
        slice.clear();  // the records handed over go before the next slice is resolved
        slice.shrink_to_fit();
        SliceProgress slice_progress(progress, next_new, plan.distinct.size());
        auto resolved = ResolveMemberNames(session, names, {}, slice_progress);
        if (!resolved) return std::unexpected(std::move(resolved.error()));
        slice = std::move(*resolved);
        slice_start = next_new;
      }
      const User& user = slice[d - slice_start];
      ++next_new;
      if (plan.last_member[d] != member) kept.emplace(d, user);
      sink.Member(user);
    }
    sink.EndGroup();
  }
  return {};
}
