// Group and member lookups: one search per question, then the accounts of the member names.
#include "directory/lookups.hpp"

#include <algorithm>
#include <new>
#include <utility>

#include "directory/filters.hpp"
#include "directory/lookup_budget.hpp"
#include "directory/lookup_errors.hpp"
#include "directory/member_delivery.hpp"
#include "directory/member_ranges.hpp"
#include "directory/paged_search.hpp"
#include "directory/search_requests.hpp"
#include "organisation.hpp"

namespace {

// Searches groups below the search base, page by page when the server's size limit stops the
// plain search, and completes the member lists the server sent in ranges. What the answers
// hold is counted against the lookup's budgets as each entry arrives.
Result<std::vector<DirectoryEntry>> SearchGroups(LDAPSession& connection, std::string filter,
                                                 LookupProgress& progress) {
  LookupBudget budget;
  auto entries = SearchPastSizeLimit(
      connection, {kSearchBaseDN, std::move(filter), kGroupAttributes}, budget);
  if (!entries) return entries;
  if (auto complete = CompleteMemberRanges(connection, *entries, budget, progress); !complete) {
    return std::unexpected(std::move(complete.error()));
  }
  return entries;
}

// The words in front of a failed group search's cause, in each lookup.
std::string GroupsSearchPrefix(const std::string& name) {
  return "error searching for groups in ZELK-LDAP with query »" + name + "«: ";
}
std::string MembersSearchPrefix(const std::string& text) {
  return "error searching for group »" + text + "« in ZELK-LDAP: ";
}

Error NoResults(std::string text) {
  return Error{std::move(text), LookupErrorKind::ErrorNoLDAPSearchResults, nullptr};
}

Result<std::vector<Group>> ParseGroups(const std::vector<DirectoryEntry>& entries) {
  std::vector<Group> groups;
  groups.reserve(entries.size());
  for (const auto& entry : entries) {
    Group group;
    if (auto parsed = group.ParseGroup(entry); !parsed) {
      return std::unexpected(ParseFailed("error parsing group entry: ", std::move(parsed.error())));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

Result<std::vector<Group>> GetGroups(LDAPSession& connection, const std::string& name,
                                     LookupProgress& progress) {
  auto entries = SearchGroups(connection, QueryGroupsFilter(name), progress);
  if (!entries) {
    return std::unexpected(SearchFailed(GroupsSearchPrefix(name), std::move(entries.error())));
  }
  if (entries->empty()) return std::unexpected(NoResults("no results found for »" + name + "«"));
  auto groups = ParseGroups(*entries);
  if (!groups) return groups;
  std::ranges::sort(*groups, {}, &Group::CN);
  return groups;
}

Result<ResolvedMembers> GetMembers(LDAPSession& connection, const std::string& text,
                                   bool wildcard, LookupProgress& progress) {
  auto filter = wildcard ? QueryGroupWildcardFilter(text) : QueryGroupMembersFilter(text);
  auto entries = SearchGroups(connection, std::move(filter), progress);
  if (!entries) {
    return std::unexpected(SearchFailed(MembersSearchPrefix(text), std::move(entries.error())));
  }
  if (entries->empty()) {
    return std::unexpected(NoResults("no results found for »" + text +
                  "«. Maybe try searching with the --wildcard/-w flag?"));
  }
  auto groups = ParseGroups(*entries);
  entries->clear();  // the group entries may be large: keep only the parsed groups
  entries->shrink_to_fit();
  if (!groups) return std::unexpected(std::move(groups.error()));
  return ResolveGroupMembers(connection, std::move(*groups), progress);
}

}  // namespace

// Memory that runs out anywhere in a lookup fails it as a search of that lookup; by the time
// the error is made, unwinding has released what the lookup held.
Result<std::vector<Group>> LDAPGetGroups(LDAPSession& connection, const std::string& name,
                                         LookupProgress& progress) {
  try {
    return GetGroups(connection, name, progress);
  } catch (const std::bad_alloc&) {
    return std::unexpected(SearchFailed(GroupsSearchPrefix(name), OutOfMemory()));
  }
}

Result<ResolvedMembers> LDAPResolveMembers(LDAPSession& connection, const std::string& text,
                                           bool wildcard, LookupProgress& progress) {
  try {
    return GetMembers(connection, text, wildcard, progress);
  } catch (const std::bad_alloc&) {
    return std::unexpected(SearchFailed(MembersSearchPrefix(text), OutOfMemory()));
  }
}
