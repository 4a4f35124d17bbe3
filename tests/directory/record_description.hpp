// Describes records field by field, so that two descriptions are equal only when the records are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/records.hpp"

namespace directorytest {

// Flattens records into text so that tests can compare whole results with one string comparison.
// The overload for the common attributes supplies the prefix of users and groups, and the vector
// template joins the text of its elements in order, so a different order of records gives a
// different text.
inline std::string Describe(const BasicLDAPAttributes& record) {
  auto stamp = [](const std::optional<TimeValue>& t) {
    // A missing stamp becomes "-", which keeps it apart from the epoch, whose text starts "0.0/".
    return t ? std::to_string(t->unix_seconds) + "." + std::to_string(t->nanoseconds) + "/" +
                   std::to_string(static_cast<int>(t->zone))
             : std::string("-");
  };
  std::string text = record.DN + "|" + record.CN + "|" + stamp(record.CreateTimestamp) + "|" +
                     stamp(record.ModifyTimestamp) + "|";
  for (const auto& object_class : record.ObjectClass) text += object_class + ",";
  return text;
}

inline std::string Describe(const User& user) {
  // The cast picks the overload for the base; without it this function would call itself
  // endlessly.
  return Describe(static_cast<const BasicLDAPAttributes&>(user)) + "|" + user.DisplayName + "|" +
         user.ZelkEppn + "|" + user.EMail + "\n";
}

inline std::string Describe(const GroupWithMembers& entry) {
  std::string text = "group " + Describe(entry.group) + "|" + entry.group.Description + "|";
  for (const std::string_view name : entry.group.MemberUIDs) text.append(name) += ",";
  text += "\n";
  for (const auto& user : entry.Members) text += "  " + Describe(user);
  return text;
}

template <typename Record>
std::string Describe(const std::vector<Record>& records) {
  std::string text;
  for (const auto& record : records) text += Describe(record);
  return text;
}

}  // namespace directorytest
