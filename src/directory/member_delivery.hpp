// Hands the member records of a member lookup's groups to a sink in member order, resolving the
// distinct names a slice at a time so that only a slice of records is ever held.
#pragma once

#include <cstddef>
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

// Tells `sink` of every group of `groups` in order and of one account record per member name
// (ResolveMemberNames), each distinct name searched once over all groups. A record is held
// after its slice only while a later group still lists its name. Fails with the error of the
// first member name, in group and member order, whose lookup fails; the sink has then heard of
// the groups and members before it. `progress` hears of the distinct names resolved.
// `slice_names` distinct names are resolved at a time.
Result<void> DeliverGroupsWithMembers(LDAPSession& session, const std::vector<Group>& groups,
                                      GroupsWithMembersSink& sink,
                                      LookupProgress& progress = NoLookupProgress(),
                                      std::size_t slice_names = kResolvedSliceNames);
