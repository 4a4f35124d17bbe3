// The tool's two questions to the directory: the groups of an account, and the members of groups.
#pragma once

#include <string>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
#include "directory/lookup_progress.hpp"
#include "directory/member_delivery.hpp"
#include "records/records.hpp"

// The groups that list `name` as a member, sorted by CN in byte order; never empty. A group
// search that the server stops at its size limit is run again page by page when the server
// offers paging (SearchPastSizeLimit). Member lists that the server sends in ranges are
// completed first (CompleteMemberRanges). What the answers hold is counted as each entry
// arrives, over the pages and the ranged follow-ups, against the budgets of LookupBudget: a
// server that sends more is stopped at once.
// Fails with ErrorLDAPSearchFailed (wrapping the client's error, the broken range, the budget
// passed or "Out of memory" when memory runs out anywhere in the lookup),
// ErrorNoLDAPSearchResults when nothing matches, or ErrorLDAPParseFailed. `progress` hears
// of the ranged member lists completed.
Result<std::vector<Group>> LDAPGetGroups(LDAPSession& connection, const std::string& name,
                                         LookupProgress& progress = NoLookupProgress());

// Looks up the groups named `text` (or whose name contains it when `wildcard` is on), in the
// server's order, and the account of each of their member names (ResolveGroupMembers). The
// group search pages past a size limit and member lists sent in ranges are completed first, as
// for LDAPGetGroups. A name listed by several groups is resolved once, mostly in searches
// shared by many names (see ResolveMemberNames); the records and the error are those of
// searching each member name on its own, one after another. Nothing is handed to a report
// before every search has succeeded. Fails like LDAPGetGroups; the first failed account search
// in group and member order fails the whole lookup, and the searches still outstanding are
// abandoned. `progress` hears of the ranged member lists completed, then of the member names
// resolved.
Result<ResolvedMembers> LDAPResolveMembers(LDAPSession& connection, const std::string& text,
                                           bool wildcard,
                                           LookupProgress& progress = NoLookupProgress());
