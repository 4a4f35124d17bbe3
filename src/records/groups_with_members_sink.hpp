// Receives the result of a member lookup record by record: group by group, members in order.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "records/records.hpp"

// Told by a resolved member lookup, in order, of each group and then of one account record per
// name of that group's MemberUIDs, so that a report can be written (or its rows gathered)
// without a list of every record being made first.
class GroupsWithMembersSink {
 public:
  virtual ~GroupsWithMembersSink() = default;

  // A group begins; exactly `members` calls of Member follow (a lookup gives one record per
  // name of group.MemberUIDs), then EndGroup.
  virtual void BeginGroup(const Group& group, std::size_t members) = 0;
  virtual void Member(const User& member) = 0;
  virtual void EndGroup() = 0;
};

// Tells `sink` of the groups of a gathered list and their members, in order.
inline void HandOver(const std::vector<GroupWithMembers>& groups, GroupsWithMembersSink& sink) {
  for (const GroupWithMembers& entry : groups) {
    sink.BeginGroup(entry.group, entry.Members.size());
    for (const User& member : entry.Members) sink.Member(member);
    sink.EndGroup();
  }
}

// Gathers the whole result as a list, for callers that want it at once.
class GroupsWithMembersList final : public GroupsWithMembersSink {
 public:
  void BeginGroup(const Group& group, std::size_t members) override {
    GroupWithMembers& entry = groups_.emplace_back(GroupWithMembers{group, {}});
    entry.Members.reserve(members);
  }
  void Member(const User& member) override { groups_.back().Members.push_back(member); }
  void EndGroup() override {}

  // Returns the gathered list, leaving this one empty.
  std::vector<GroupWithMembers> Take() { return std::exchange(groups_, {}); }

 private:
  std::vector<GroupWithMembers> groups_;
};
