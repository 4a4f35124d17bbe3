// Resolves the member names of a member lookup with few searches: many names per search, and
// a search of its own only for a name whose answer a shared search cannot tell for certain.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "directory/ldap_session.hpp"
#include "records/records.hpp"

// How member names are searched together: names per shared search, and shared searches
// outstanding at once.
struct MemberBatchShape {
  std::size_t names = 50;
  std::size_t window = 16;
};

// Returns one account record per name of `names` (distinct), in the same order: the record
// the search of that name alone would give (its first entry, or the placeholder). Plain names
// are searched `shape.names` at a time; a name is resolved from a shared answer only when the
// answer is certain for it, otherwise, and for every name of a shared search that failed, it
// gets a search of its own. The error is that of searching the names one by one in order: the
// first failing name with its own search's error; after a broken connection nothing more is
// sent and the first name not yet resolved reports the broken connection.
Result<std::vector<User>> ResolveMemberNames(LDAPSession& session,
                                             std::span<const std::string_view> names,
                                             MemberBatchShape shape = {});
