// Group and member lookups: one search per question, then one account search per member name.
#include "directory/lookups.hpp"

#include <algorithm>
#include <utility>

#include "config/organisation.hpp"
#include "directory/filters.hpp"
#include "directory/search_pipeline.hpp"
#include "records/placeholder_user.hpp"

const std::vector<std::string> kGroupAttributes = {
    "objectClass", "cn", "dn", "createTimestamp", "modifyTimestamp", "description", "memberUid"};
const std::vector<std::string> kMemberInfoAttributes = {
    "objectClass", "cn", "dn", "createTimestamp", "modifyTimestamp", "displayName", "mail"};

namespace {

// Sends one search below the search base and waits for its complete result.
Result<std::vector<DirectoryEntry>> Search(LDAPSession& connection, std::string filter,
                                           const std::vector<std::string>& attributes) {
  auto message_id = connection.StartSearch({kSearchBaseDN, std::move(filter), attributes});
  if (!message_id) return std::unexpected(std::move(message_id.error()));
  return connection.CollectSearch(*message_id);
}

Error SearchFailed(std::string prefix, Error cause) {
  return Error::Wrap(std::move(prefix), std::move(cause), LookupErrorKind::ErrorLDAPSearchFailed);
}

Error ParseFailed(std::string prefix, Error cause) {
  return Error::Wrap(std::move(prefix), std::move(cause), LookupErrorKind::ErrorLDAPParseFailed);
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

// The search for the account of member `name`.
SearchRequest MemberSearch(const std::string& name) {
  return {kSearchBaseDN, QueryMemberInfoFilter(name), kMemberInfoAttributes};
}

// The account of `name` from the answer to its search: the first entry found, or the
// placeholder when there is none.
Result<User> MemberFromAnswer(const std::string& name,
                              Result<std::vector<DirectoryEntry>> entries) {
  if (!entries) {
    return std::unexpected(SearchFailed("error looking up display name for " + name + ": ",
                                        std::move(entries.error())));
  }
  if (entries->empty()) return MakePlaceholderUser(name);
  User user;
  if (auto parsed = user.ParseUser(entries->front()); !parsed) {
    return std::unexpected(ParseFailed("error parsing user entry for " + name + ": ",
                                       std::move(parsed.error())));
  }
  return user;
}

}  // namespace

Result<std::vector<Group>> LDAPGetGroups(LDAPSession& connection, const std::string& name) {
  auto entries = Search(connection, QueryGroupsFilter(name), kGroupAttributes);
  if (!entries) {
    return std::unexpected(SearchFailed(
        "error searching for groups in ZELK-LDAP with query »" + name + "«: ",
        std::move(entries.error())));
  }
  if (entries->empty()) return std::unexpected(NoResults("no results found for »" + name + "«"));
  auto groups = ParseGroups(*entries);
  if (!groups) return groups;
  std::ranges::sort(*groups, {}, &Group::CN);
  return groups;
}

Result<std::vector<GroupWithMembers>> LDAPGetMembers(LDAPSession& connection,
                                                     const std::string& text, bool wildcard) {
  auto filter = wildcard ? QueryGroupWildcardFilter(text) : QueryGroupMembersFilter(text);
  auto entries = Search(connection, std::move(filter), kGroupAttributes);
  if (!entries) {
    return std::unexpected(
        SearchFailed("error searching for group »" + text + "« in ZELK-LDAP: ",
                     std::move(entries.error())));
  }
  if (entries->empty()) {
    return std::unexpected(NoResults("no results found for »" + text +
                  "«. Maybe try searching with the --wildcard/-w flag?"));
  }
  auto groups = ParseGroups(*entries);
  if (!groups) return std::unexpected(std::move(groups.error()));

  // Every member name of every group gets its own account search, in group and name order;
  // the searches overlap on the connection, but their answers are taken in that same order.
  std::vector<GroupWithMembers> result;
  result.reserve(groups->size());
  for (auto& group : *groups) result.push_back(GroupWithMembers{std::move(group), {}});
  std::vector<const std::string*> names;
  for (const auto& entry : result) {
    for (const auto& name : entry.group.MemberUIDs) names.push_back(&name);
  }
  SearchPipeline answers(connection, names.size(), kMemberSearchWindow,
                         [&names](std::size_t i) { return MemberSearch(*names[i]); });
  for (auto& entry : result) {
    entry.Members.reserve(entry.group.MemberUIDs.size());
    for (const auto& name : entry.group.MemberUIDs) {
      auto member = MemberFromAnswer(name, answers.Next());
      if (!member) return std::unexpected(std::move(member.error()));
      entry.Members.push_back(std::move(*member));
    }
  }
  return result;
}
