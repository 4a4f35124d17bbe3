// The tool's two questions to the directory: the groups of an account, and the members of groups.
#pragma once

#include <string>
#include <vector>

#include "common/error.hpp"
#include "directory/ldap_session.hpp"
#include "records/records.hpp"

// Attributes asked for by the group searches and by the account search, in the order sent.
extern const std::vector<std::string> kGroupAttributes;
extern const std::vector<std::string> kMemberInfoAttributes;

// The groups that list `name` as a member, sorted by CN in byte order; never empty.
// Fails with ErrorLDAPSearchFailed (wrapping the client's error), ErrorNoLDAPSearchResults when
// nothing matches, or ErrorLDAPParseFailed.
Result<std::vector<Group>> LDAPGetGroups(LDAPSession& connection, const std::string& name);

// The groups named `text` (or whose name contains it when `wildcard` is on), in the server's
// order, each with one account record per member name (a placeholder where no account exists);
// never empty. Fails like LDAPGetGroups; one failed account search fails the whole lookup.
Result<std::vector<GroupWithMembers>> LDAPGetMembers(LDAPSession& connection,
                                                     const std::string& text, bool wildcard);
