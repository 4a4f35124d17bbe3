// Fills BasicLDAPAttributes, Group and User records from directory entries.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "records/attribute_description.hpp"
#include "records/generalized_time.hpp"
#include "records/records.hpp"

namespace {

// Lists of names sort by unsigned byte value. std::string compares through
// char_traits<char>, which orders as unsigned char even where char is signed; these checks
// stop the build should that ever not hold.
static_assert(std::string_view("\x7f") < std::string_view("\x80"));
static_assert(std::string_view("Z") < std::string_view("a"));
static_assert(std::string_view("adm") < std::string_view("adm-x"));

// The values of the first attribute that is `name` itself (its type equal but for ASCII case,
// as servers may spell a type as their schema does: modifyTimeStamp for modifyTimestamp;
// without options); none when absent.
const TextList& ValuesOf(const DirectoryEntry& entry, std::string_view name) {
  static const TextList kNone;
  for (const DirectoryAttribute& attribute : entry.attributes) {
    if (IsAttribute(attribute.name, name)) return attribute.values;
  }
  return kNone;
}

// The first value of `name`; empty when the attribute is missing or has no values.
std::string_view FirstValueOf(const DirectoryEntry& entry, std::string_view name) {
  const TextList& values = ValuesOf(entry, name);
  return values.empty() ? std::string_view{} : values.front();
}

// Overwrites `field` with the first value of `name` only when that value is not empty.
void SetIfPresent(std::string& field, const DirectoryEntry& entry, std::string_view name) {
  const std::string_view value = FirstValueOf(entry, name);
  if (!value.empty()) field = value;
}

// Overwrites `field` only when the first value of `name` is a valid generalized time.
void SetTimeIfPresent(std::optional<TimeValue>& field, const DirectoryEntry& entry,
                      std::string_view name) {
  const std::string_view value = FirstValueOf(entry, name);
  if (value.empty()) return;
  if (auto parsed = ParseGeneralizedTime(value)) field = *parsed;
}

}  // namespace

Result<void> BasicLDAPAttributes::ParseBasicLDAPAttributes(const DirectoryEntry& entry) {
  const TextList& classes = ValuesOf(entry, "objectClass");
  const auto before = static_cast<std::ptrdiff_t>(ObjectClass.size());
  ObjectClass.insert(ObjectClass.end(), classes.begin(), classes.end());
  std::sort(ObjectClass.begin() + before, ObjectClass.end());

  SetTimeIfPresent(CreateTimestamp, entry, "createTimestamp");
  SetTimeIfPresent(ModifyTimestamp, entry, "modifyTimestamp");
  DN = entry.dn;
  SetIfPresent(CN, entry, "cn");
  return {};
}

Result<void> Group::ParseGroup(const DirectoryEntry& entry) {
  if (auto basic = ParseBasicLDAPAttributes(entry); !basic) return basic;
  SetIfPresent(Description, entry, "description");
  const TextList& members = ValuesOf(entry, "memberUid");
  if (!members.empty()) MemberUIDs = members;
  MemberUIDs.Sort();
  return {};
}

Result<void> User::ParseUser(const DirectoryEntry& entry) {
  if (auto basic = ParseBasicLDAPAttributes(entry); !basic) return basic;
  SetIfPresent(DisplayName, entry, "displayName");
  SetIfPresent(ZelkEppn, entry, "zelkEppn");
  SetIfPresent(EMail, entry, "mail");
  return {};
}
