// Prints each group with a heading line and an aligned table of its members.
#include "report/member_report.hpp"

#include <array>
#include <utility>

#include "records/placeholder_user.hpp"
#include "report/string_replacer.hpp"
#include "report/time_stamp.hpp"
#include "text/control_characters.hpp"
#include "text/display_width.hpp"

namespace {

// Returns the heading, each piece freed once appended: a description of many megabytes is then
// held at most about three times over while it is made.
std::string HeadingText(const Group& group, std::size_t members, const ReportTools& tools) {
  Renderer& renderer = tools.renderer;
  std::string heading = "\U0001F465 ";
  heading += renderer.Render(GroupTitleStyle, EscapeControlCharacters(group.CN));
  heading += " (";
  {
    std::string description = StringReplacer(EscapeControlCharacters(group.Description));
    heading += renderer.Render(GroupTitleStyle, description);
  }
  heading += ") ";
  heading += renderer.Render(MemberCountStyle, "\u2211:" + std::to_string(members));
  heading += " \U0001F4C5 ";
  heading += renderer.Render(GroupTitleStyle, FormatTimeStamp(group.ModifyTimestamp, tools.clock));
  heading += "\n\n";
  return heading;
}

std::array<std::string, 4> MemberRow(const User& member, const ReportTools& tools) {
  if (IsPlaceholderUser(member)) {
    return {tools.renderer.Render(MissingAccountStyle, EscapeControlCharacters(member.CN)),
            tools.renderer.Render(MissingAccountStyle,
                                  StringReplacer(EscapeControlCharacters(member.DisplayName))),
            EscapeControlCharacters(member.EMail), ""};
  }
  return {StringReplacer(EscapeControlCharacters(member.CN)),
          StringReplacer(EscapeControlCharacters(member.DisplayName)),
          StringReplacer(EscapeControlCharacters(member.EMail)),
          FormatTimeStamp(member.ModifyTimestamp, tools.clock)};
}

// The member table every group starts from.
AlignedTable MemberTable(Renderer& renderer) {
  AlignedTable table({"Account", "Displayname", "E-Mail", "Last Modification"});
  table.SetGap(3);
  table.SetHeadingFormatter(StyledHeadingFormatter(renderer));
  table.SetWidthFunction(VisibleWidth);
  table.SetSeparator("\u2500");
  return table;
}

}  // namespace

PrettyGroupsWithMembersReport::PrettyGroupsWithMembersReport(ReportTools tools, TextSink sink)
    : tools_(tools), sink_(std::move(sink)), member_table_(MemberTable(tools_.renderer)) {}

void PrettyGroupsWithMembersReport::BeginGroup(const Group& group, std::size_t members) {
  if (!begun_) {
    tools_.renderer.Decide();  // any terminal query before the report's first byte
    sink_("\n");
    begun_ = true;
  }
  current_.emplace(HeadingText(group, members, tools_), members, member_table_.SameColumns());
}

void PrettyGroupsWithMembersReport::Member(const User& member) {
  current_->table.AddRow(MemberRow(member, tools_));
}

void PrettyGroupsWithMembersReport::EndGroup() {
  sink_(current_->heading);
  current_->table.Write(sink_);
  if (current_->members == 0) {
    sink_(tools_.renderer.Render(NoticeStyle, "\nNo members found in this group.") + "\n");
  }
  sink_("\n");
  current_.reset();  // its rows are written: let them go
}

void PrettyGroupsWithMembersReport::Finish() {
  if (!begun_) sink_("\n");
  begun_ = true;
}
