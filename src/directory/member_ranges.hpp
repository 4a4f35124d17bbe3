// Completes member lists that a server sends in ranges: a directory that limits the values
// per attribute (1,500 by default on some) sends memberUid;range=0-1499 and the client asks
// for the rest, one range after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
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

// How much of member names one lookup may hold: 256 MiB, each name counted with 32 bytes
// beside its characters (its offset in the list and its share of the lookup's name tables).
// Ranges alone would allow 10,000 answers of up to 256 MiB each; the budget stops a server
// that sends ever more names long before memory runs out, yet leaves room for the largest
// groups: 2,000,001 names of 32 bytes count 122 MiB, less than half. It also keeps a lookup
// below 8.4 million names, so 32-bit numbers can count them.
inline constexpr std::uint64_t kMemberBytesBudget = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kNameOverheadBytes = 32;

// Gives every entry of `entries` whose memberUid came as a range (memberUid;range=0-HIGH, in
// any case) the whole list under the plain name memberUid, in the server's order. The rest is
// fetched with base-object searches of the entry's DN for memberUid;range=NEXT-*, repeated
// until a range ending in * arrives; the searches of several entries overlap. The entries then
// read as a server without the limit would have sent them. Fails when a range does not start
// where the previous one ended (at 0 for the first), holds another number of values than it
// names, is malformed, comes beside another memberUid, is missing from an answer, comes from
// an entry whose DN is not byte for byte the group's, or the ranges do not end after
// kMaxRangeAnswers answers, when the memberUid values of all entries together exceed
// kMemberBytesBudget ("the lookup's member names exceed the limit of 256 MiB"), and when a
// search fails. The error is the
// one completing the entries one after another would give, the first failing entry's: "member
// list of »DN«: " and the cause, which names the broken range or keeps the client's error.
// `progress` hears, after every answer, how many ranged lists are complete and how many names
// they hold so far.
Result<void> CompleteMemberRanges(LDAPSession& session, std::vector<DirectoryEntry>& entries,
                                  LookupProgress& progress = NoLookupProgress());
