// The accounts of a member lookup's groups, resolved before anything is reported and held
// compactly, then handed to a report in group and member order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
#include "directory/lookup_progress.hpp"
#include "records/groups_with_members_sink.hpp"
#include "records/records.hpp"

// Distinct member names resolved together, in order of first appearance: enough for the
// shared searches to fill their window many times over, few enough that the records of a slice
// stay small (about 10 MiB). Between slices the searches in flight drain once.
inline constexpr std::size_t kResolvedSliceNames = 32768;

// The groups of a member lookup with the account of every distinct member name, or the
// knowledge that it has none. A name costs two 32-bit numbers beside its bytes in its group;
// only the accounts found are held as records, and each placeholder is made as it is handed
// over. A lookup's member names stay below 2^32 (see kMemberBytesBudget).
class ResolvedMembers final : public GroupsWithMembersSource {
 public:
  // Tells `sink` of every group in order and of one record per name of its MemberUIDs: the
  // name's account, or the placeholder (MakePlaceholderUser) where it has none.
  void Deliver(GroupsWithMembersSink& sink) const override;

  // Asks `holds` about every group, every account found and one placeholder when any name has
  // no account.
  bool AllRecords(const std::function<bool(const BasicLDAPAttributes&)>& holds) const override;

 private:
  friend Result<ResolvedMembers> ResolveGroupMembers(LDAPSession& session,
                                                     std::vector<Group> groups,
                                                     LookupProgress& progress,
                                                     std::size_t slice_names);

  static constexpr std::uint32_t kNoAccount = UINT32_MAX;

  std::vector<Group> groups_;
  std::vector<std::uint32_t> distinct_of_;  // per member of all groups: its distinct name
  std::vector<std::uint32_t> account_of_;   // per distinct name: its place in accounts_
  std::vector<User> accounts_;
};

// Resolves the member names of `groups` (ResolveMemberNames), each distinct name searched once
// over all groups, `slice_names` distinct names at a time in order of first appearance. Fails
// with the error of the first member name, in group and member order, whose lookup fails.
// `progress` hears of the distinct names resolved.
Result<ResolvedMembers> ResolveGroupMembers(LDAPSession& session, std::vector<Group> groups,
                                            LookupProgress& progress = NoLookupProgress(),
                                            std::size_t slice_names = kResolvedSliceNames);
