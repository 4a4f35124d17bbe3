// The search filters of the tool and the escaping that keeps their input literal.
#pragma once

#include <span>
#include <string>
#include <string_view>

// `text` with NUL, "(", ")", "*", "\" and every byte from 0x80 escaped as a backslash and two
// lower-case hex digits, so that none of its bytes acts as filter syntax. Cannot fail.
std::string EscapeFilterValue(std::string_view text);

// Groups that list `text` as a member name. Cannot fail.
std::string QueryGroupsFilter(std::string_view text);

// Groups whose common name contains `text`. Cannot fail.
std::string QueryGroupWildcardFilter(std::string_view text);

// Groups whose common name equals `text`. Cannot fail.
std::string QueryGroupMembersFilter(std::string_view text);

// Accounts whose common name equals `text`. Cannot fail.
std::string QueryMemberInfoFilter(std::string_view text);

// Accounts whose common name equals any of `texts`: the account filter with one equality term
// per text inside an OR, each text escaped as above. Cannot fail.
std::string QueryMemberInfoBatchFilter(std::span<const std::string_view> texts);

// Every entry: the filter of a search that reads one entry by its distinguished name.
inline constexpr const char* kAnyEntryFilter = "(objectClass=*)";
