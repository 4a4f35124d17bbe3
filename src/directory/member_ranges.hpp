// Completes member lists that a server sends in ranges: a directory that limits the values
// per attribute (1,500 by default on some) sends memberUid;range=0-1499 and the client asks
// for the rest, one range after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
#include "directory/lookup_budget.hpp"
#include "directory/lookup_progress.hpp"
#include "records/directory_entry.hpp"

// How many range searches may be outstanding at once, across the groups of one answer. Each
// answer holds up to the server's limit of values, so the window also bounds what waits
// unread: 32 answers of 1,500 names are a few MiB.
inline constexpr std::size_t kRangeSearchWindow = 32;

// How many answers one group's member list may take: at the usual 1,500 values per answer
// that is 15 million names, far beyond any group, and a server that sends ever more short
// ranges is stopped after this many round trips.
inline constexpr std::size_t kMaxRangeAnswers = 10000;

// Gives every entry of `entries` whose memberUid came as a range (memberUid;range=0-HIGH, in
// any case) the whole list under the plain name memberUid, in the server's order. The rest is
// fetched with base-object searches of the entry's DN for memberUid;range=NEXT-*, repeated
// until a range ending in * arrives; the searches of several entries overlap. The entries then
// read as a server without the limit would have sent them. Fails when a range does not start
// where the previous one ended (at 0 for the first), holds another number of values than it
// names, is malformed, comes beside another memberUid, is missing from an answer, comes from
// an entry whose DN is not byte for byte the group's, or the ranges do not end after
// kMaxRangeAnswers answers, when `budget`, which counts every answer's entries as they arrive,
// refuses one, and when a search fails. The error is the
// one completing the entries one after another would give, the first failing entry's: "member
// list of »DN«: " and the cause, which names the broken range or keeps the client's error.
// `progress` hears, after every answer, how many ranged lists are complete and how many names
// they hold so far.
Result<void> CompleteMemberRanges(LDAPSession& session, std::vector<DirectoryEntry>& entries,
                                  LookupBudget& budget,
                                  LookupProgress& progress = NoLookupProgress());
