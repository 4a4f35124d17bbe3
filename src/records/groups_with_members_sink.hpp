// Hands the result of a member lookup to a report record by record: group by group, members in
// order.
#pragma once

#include <cstddef>
#include <functional>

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

// The groups and member records of a member lookup, which can be handed over any number of
// times.
class GroupsWithMembersSource {
 public:
  virtual ~GroupsWithMembersSource() = default;

  // Tells `sink` of every group in order and of its member records.
  virtual void Deliver(GroupsWithMembersSink& sink) const = 0;

  // Returns whether `holds` is true of the group and of every member record that Deliver hands
  // over, stopping at the first that fails; records that differ in nothing but their names (the
  // placeholders of names without an account) may be asked about once for all. Lets a report
  // refuse a result before the first byte of it goes out.
  virtual bool AllRecords(const std::function<bool(const BasicLDAPAttributes&)>& holds) const = 0;
};
