// The JSON report of the groups and members commands: one indented array on standard output.
#pragma once

#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "records/groups_with_members_sink.hpp"
#include "records/records.hpp"
#include "report/json_writer.hpp"

// What the report holds instead of the array when a time value cannot be encoded.
inline constexpr std::string_view kJSONFailureText =
    R"({"error": "failed to marshal groups to JSON"})";

// Hands the report of `groups` to `sink` in pieces as it is encoded: the indented array and a
// line feed, or, when a time stamp cannot be encoded, kJSONFailureText and a line feed. Every
// time stamp is checked before the first piece, so a failure shows no part of the array.
void JSONWriteGroups(const std::vector<Group>& groups, const JSONWriter::Sink& sink);

// Writes JSONWriteGroups(groups) to standard output; write errors are left to the checked
// standard output.
void JSONPrintGroups(const std::vector<Group>& groups);

// Hands the report of a member lookup to `sink` in pieces as it is encoded, the same array
// with each element holding "group" and "members". The records are checked first
// (GroupsWithMembersSource::AllRecords): when a time stamp cannot be encoded the report is
// kJSONFailureText and a line feed, and nothing else goes out. Fails only when a record that
// passed that check still cannot be encoded after part of the array went out: the report is
// then cut short, and the error is "failed to marshal groups to JSON: " and the cause.
Result<void> JSONWriteGroupsWithMembers(const GroupsWithMembersSource& source,
                                        const JSONWriter::Sink& sink);
