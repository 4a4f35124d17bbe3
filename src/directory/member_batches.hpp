// Resolves the member names of a member lookup with few searches: many names per search, and
// a search of its own only for a name whose answer a shared search cannot tell for certain.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
#include "directory/lookup_progress.hpp"
#include "records/records.hpp"

// How member names are searched together: names per shared search, and shared searches
// outstanding at once. Measured for 50,000 names against slapd on a loaded two-core machine
// (JSON report, seconds on loopback / at 10 ms round trip): 25 names and 16 outstanding took
// 3.7 / 4.5, 50 and 16 2.8 / 2.9, 50 and 64 3.2 / 2.6, 100 and 32 2.3 / 2.4, 100 and 64
// 2.4 / 2.2, 150 and 32 3.1 / 2.3, 200 and 8 5.1 / 4.4, against 1.6 / 1.4 for one search
// of all accounts. Larger ORs cost the server more per name and make a shared search that
// falls back to one search per name dearer; fewer outstanding ones leave the link idle.
struct MemberBatchShape {
  std::size_t names = 100;
  std::size_t window = 32;
};

// Returns one account record per name of `names` (distinct), in the same order: the record
// the search of that name alone would give (its first entry), or none where that search finds
// no entry (the lookup shows the placeholder there). Plain names
// are searched `shape.names` at a time; a name is resolved from a shared answer only when the
// answer is certain for it. A name its shared answer shows no entry for is searched again with
// the other such names, `shape.names` at a time, and is absent only when that search finds
// nothing. Every other name, and every name of a shared search that failed, gets a search of
// its own. The error is that of searching the names one by one in order: the
// first failing name with its own search's error; after a broken connection nothing more is
// sent and the first name not yet resolved reports the broken connection. `progress` hears how
// many names have their record after every answer.
Result<std::vector<std::optional<User>>> ResolveMemberNames(
    LDAPSession& session, std::span<const std::string_view> names, MemberBatchShape shape = {},
    LookupProgress& progress = NoLookupProgress());
