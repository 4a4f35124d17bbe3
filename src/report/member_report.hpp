// The group member report of the members command.
#pragma once

#include <string>
#include <vector>

#include "records/records.hpp"
#include "report/terminal_report.hpp"

// The object class that marks a placeholder member when it is a User's only object class.
inline constexpr char kNonExistingAccountClass[] = "nonExistingAccount";

// Returns the report of `groups`: an empty line, then per group a styled heading (name,
// description, member count, last modification), its member table with placeholders set
// apart, a notice when it has no members, and an empty line. Never fails.
std::string GroupsWithMembersText(const std::vector<GroupWithMembers>& groups,
                                  const ReportTools& tools);

// Writes GroupsWithMembersText for standard output to standard output; write errors are ignored.
void PrettyPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups);
