// The JSON report of the groups and members commands: one indented array on standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/records.hpp"

// What the report holds instead of the array when a time value cannot be encoded.
inline constexpr std::string_view kJSONFailureText =
    R"({"error": "failed to marshal groups to JSON"})";

// Returns the complete report for `groups`: the indented array and a line feed, or, when a
// time stamp cannot be encoded, kJSONFailureText and a line feed. Never fails.
std::string JSONReportText(const std::vector<Group>& groups);

// Returns the complete report for `groups` as above, each element holding "group" and
// "members". Never fails.
std::string JSONReportText(const std::vector<GroupWithMembers>& groups);

// Writes JSONReportText(groups) to standard output, in pieces as it is encoded (each time stamp
// is checked first); write errors are ignored.
void JSONPrintGroups(const std::vector<Group>& groups);

// Writes JSONReportText(groups) to standard output like JSONPrintGroups.
void JSONPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups);
