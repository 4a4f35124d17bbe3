// The group member report of the members command.
#pragma once

#include <string>
#include <vector>

#include "records/records.hpp"
#include "report/terminal_report.hpp"

// Returns the report of `groups`: an empty line, then per group a styled heading (name,
// description, member count, last modification), its member table with placeholders set
// apart, a notice when it has no members, and an empty line. Never fails.
std::string GroupsWithMembersText(const std::vector<GroupWithMembers>& groups,
                                  const ReportTools& tools);

// Hands the same text as GroupsWithMembersText to `sink` piece by piece, never holding it whole.
void WriteGroupsWithMembers(const std::vector<GroupWithMembers>& groups, const ReportTools& tools,
                            const TextSink& sink);

// Writes the report for standard output to standard output as it is made; write errors are
// ignored.
void PrettyPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups);
