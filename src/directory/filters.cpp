// Builds the search filters from fixed texts around escaped insertions.
#include "directory/filters.hpp"

#include "text/hex_digits.hpp"

namespace {

// A filter is the text before the insertion point, the escaped text and the text after it.
struct FilterTemplate {
  std::string_view before;
  std::string_view after;
};

constexpr FilterTemplate kGroupsFilter{"(&(objectClass=posixGroup)(memberUid=", "))"};
constexpr FilterTemplate kGroupWildcardFilter{"(&(objectClass=posixGroup)(cn=*", "*))"};
constexpr FilterTemplate kGroupMembersFilter{"(&(objectClass=posixGroup)(cn=", "))"};
constexpr FilterTemplate kMemberInfoFilter{
    "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(cn=", "))"};
// The batched account filter: the same AND around an OR of one equality term per name.
constexpr FilterTemplate kMemberInfoBatchFilter{
    "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(|", "))"};
constexpr FilterTemplate kMemberInfoBatchTerm{"(cn=", ")"};

std::string Fill(const FilterTemplate& filter, std::string_view text) {
  std::string result(filter.before);
  result += EscapeFilterValue(text);
  result += filter.after;
  return result;
}

bool NeedsEscape(unsigned char byte) {
  return byte == 0x00 || byte == '(' || byte == ')' || byte == '*' || byte == '\\' || byte >= 0x80;
}

}  // namespace

std::string EscapeFilterValue(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (!NeedsEscape(byte)) {
      escaped += c;
      continue;
    }
    escaped += '\\';
    AppendHexDigits(escaped, byte, 2);
  }
  return escaped;
}

std::string QueryGroupsFilter(std::string_view text) { return Fill(kGroupsFilter, text); }

std::string QueryGroupWildcardFilter(std::string_view text) {
  return Fill(kGroupWildcardFilter, text);
}

std::string QueryGroupMembersFilter(std::string_view text) {
  return Fill(kGroupMembersFilter, text);
}

std::string QueryMemberInfoFilter(std::string_view text) { return Fill(kMemberInfoFilter, text); }

std::string QueryMemberInfoBatchFilter(std::span<const std::string_view> texts) {
  std::string result(kMemberInfoBatchFilter.before);
  for (std::string_view text : texts) result += Fill(kMemberInfoBatchTerm, text);
  result += kMemberInfoBatchFilter.after;
  return result;
}
