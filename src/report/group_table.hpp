// The group list table of the groups command.
#pragma once

#include <string>
#include <vector>

#include "records/records.hpp"
#include "report/terminal_report.hpp"

// Returns the table of `groups` (Group, Description, Last Modification), in list order, with
// descriptions longer than the limit from the terminal width cut to fit. Never fails.
std::string GroupsTableText(const std::vector<Group>& groups, const ReportTools& tools);

// Writes GroupsTableText for standard output to standard output; write errors are ignored.
void PrettyPrintGroups(const std::vector<Group>& groups);
