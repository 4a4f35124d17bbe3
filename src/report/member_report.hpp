// The group member report of the members command.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "records/groups_with_members_sink.hpp"
#include "records/records.hpp"
#include "report/terminal_report.hpp"

// The member report of a lookup, written as the lookup hands over its groups and members:
// each member becomes a row of its group's table at once (the rows must all be known for the
// column widths), and each group is written as it ends: per group a styled heading (name,
// description, member count, last modification), its member table with placeholders set apart,
// a notice when it has no members, and an empty line, after one empty line that opens the
// report. Only one group's table is held at a time and no record is kept. The renderer decides
// colours and background before the first byte.
class PrettyGroupsWithMembersReport final : public GroupsWithMembersSink {
 public:
  PrettyGroupsWithMembersReport(ReportTools tools, TextSink sink);

  void BeginGroup(const Group& group, std::size_t members) override;
  void Member(const User& member) override;
  void EndGroup() override;

  // Ends the report: a lookup that handed over no group still gets the opening empty line.
  void Finish();

 private:
  struct HeldGroup {
    HeldGroup(std::string text, std::size_t count, AlignedTable rows)
        : heading(std::move(text)), members(count), table(std::move(rows)) {}
    std::string heading;  // rendered when the group arrives
    std::size_t members = 0;
    AlignedTable table;
  };
  ReportTools tools_;
  TextSink sink_;
  AlignedTable member_table_;  // set up once, each group's table taken from it
  std::optional<HeldGroup> current_;
  bool begun_ = false;
};
