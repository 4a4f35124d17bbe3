// The records built from directory entries: groups, accounts and groups with their members.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "records/directory_entry.hpp"
#include "records/text_list.hpp"
#include "records/time_value.hpp"

// What every entry has. Group and User embed it as their first part.
struct BasicLDAPAttributes {
  std::vector<std::string> ObjectClass;         // ascending; never written to JSON
  std::optional<TimeValue> CreateTimestamp;     // never written to JSON
  std::optional<TimeValue> ModifyTimestamp;     // "modifyTimestamp", left out when absent
  std::string DN;                               // "dn", left out when empty
  std::string CN;                               // "cn", left out when empty

  // Fills the fields from `entry`; never fails, but callers still test the result.
  Result<void> ParseBasicLDAPAttributes(const DirectoryEntry& entry);
};

struct Group : BasicLDAPAttributes {
  std::string Description;                 // "description", left out when empty
  TextList MemberUIDs;                     // "memberUid", ascending, left out when empty

  // Fills the group from `entry`; never fails, but callers still test the result.
  Result<void> ParseGroup(const DirectoryEntry& entry);
};

struct User : BasicLDAPAttributes {
  std::string DisplayName;  // "displayName", left out when empty
  std::string ZelkEppn;     // "zelkEppn", left out when empty
  std::string EMail;        // "mail", left out when empty

  // Fills the account from `entry`; never fails, but callers still test the result.
  Result<void> ParseUser(const DirectoryEntry& entry);
};

struct GroupWithMembers {
  Group group;                // "group", always written
  std::vector<User> Members;  // "members", always written
};
