// The result of a member lookup as a plain list, and a list handed to a report as a lookup
// hands over its result: for tests that compare records or feed chosen records to a report.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "common/error.hpp"
#include "records/groups_with_members_sink.hpp"
#include "records/records.hpp"

namespace testsupport {

// Gathers what a lookup hands over as a list of groups with their member records.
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

// Returns every group and member record that `source` hands over.
inline std::vector<GroupWithMembers> Gathered(const GroupsWithMembersSource& source) {
  GroupsWithMembersList list;
  source.Deliver(list);
  return list.Take();
}

// The result of a member lookup as a list, or its error.
template <typename Source>
Result<std::vector<GroupWithMembers>> Gathered(const Result<Source>& resolved) {
  if (!resolved) return std::unexpected(resolved.error());
  return Gathered(*resolved);
}

// A list of groups with their members handed over as a lookup hands over its result; every
// record is shown to AllRecords.
class MembersSource final : public GroupsWithMembersSource {
 public:
  explicit MembersSource(std::vector<GroupWithMembers> groups) : groups_(std::move(groups)) {}

  void Deliver(GroupsWithMembersSink& sink) const override {
    for (const GroupWithMembers& entry : groups_) {
      sink.BeginGroup(entry.group, entry.Members.size());
      for (const User& member : entry.Members) sink.Member(member);
      sink.EndGroup();
    }
  }

  bool AllRecords(const std::function<bool(const BasicLDAPAttributes&)>& holds) const override {
    for (const GroupWithMembers& entry : groups_) {
      if (!holds(entry.group)) return false;
      for (const User& member : entry.Members) {
        if (!holds(member)) return false;
      }
    }
    return true;
  }

 private:
  std::vector<GroupWithMembers> groups_;
};

}  // namespace testsupport
