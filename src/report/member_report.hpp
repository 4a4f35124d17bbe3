// The group member report of the members command.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "records/groups_with_members_sink.hpp"
#include "records/records.hpp"
#include "report/terminal_report.hpp"

// The member report of a lookup, gathered as the lookup hands over its groups and members:
// each member becomes a row of its group's table at once (the rows must all be known for the
// column widths) and no record is kept. Finish writes an empty line, then per group a styled
// heading (name, description, member count, last modification), its member table with
// placeholders set apart, a notice when it has no members, and an empty line; nothing is
// written before. The renderer decides colours and background when the first group arrives.
class PrettyGroupsWithMembersReport final : public GroupsWithMembersSink {
 public:
  explicit PrettyGroupsWithMembersReport(ReportTools tools);

  void BeginGroup(const Group& group, std::size_t members) override;
  void Member(const User& member) override;
  void EndGroup() override;

  // Hands the whole report to `sink` piece by piece, letting each table go once written.
  void Finish(const TextSink& sink);

 private:
  struct HeldGroup {
    std::string heading;  // rendered when the group arrives
    std::size_t members = 0;
    AlignedTable table;
  };
  ReportTools tools_;
  AlignedTable member_table_;     // set up once, each group's table taken from it
  std::deque<HeldGroup> groups_;  // never moved as it grows
};
