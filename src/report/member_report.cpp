// Prints each group with a heading line and an aligned table of its members.
#include "report/member_report.hpp"

#include "records/placeholder_user.hpp"
#include "report/string_replacer.hpp"
#include "report/time_stamp.hpp"
#include "text/control_characters.hpp"
#include "text/display_width.hpp"

namespace {

// Writes the heading piece by piece, each freed before the next is made: a description of
// many megabytes is then held at most about three times over.
void WriteHeading(const Group& group, std::size_t members, const ReportTools& tools,
                  const TextSink& sink) {
  Renderer& renderer = tools.renderer;
  sink("\U0001F465 ");
  sink(renderer.Render(GroupTitleStyle, EscapeControlCharacters(group.CN)));
  sink(" (");
  {
    std::string description = EscapeControlCharacters(group.Description);
    description = StringReplacer(description);
    description = renderer.Render(GroupTitleStyle, description);
    sink(description);
  }
  sink(") ");
  sink(renderer.Render(MemberCountStyle, "\u2211:" + std::to_string(members)));
  sink(" \U0001F4C5 ");
  sink(renderer.Render(GroupTitleStyle, FormatTimeStamp(group.ModifyTimestamp, tools.clock)));
  sink("\n\n");
}

std::vector<std::string> MemberRow(const User& member, const ReportTools& tools) {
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

}  // namespace

PrettyGroupsWithMembersReport::PrettyGroupsWithMembersReport(ReportTools tools)
    : tools_(tools) {}

void PrettyGroupsWithMembersReport::BeginGroup(const Group& group, std::size_t members) {
  if (groups_.empty()) tools_.renderer.Decide();  // any terminal query before the first row
  Heading heading;
  heading.group.CN = group.CN;
  heading.group.Description = group.Description;
  heading.group.ModifyTimestamp = group.ModifyTimestamp;
  heading.members = members;
  groups_.push_back({std::move(heading), AlignedTable({"Account", "Displayname", "E-Mail",
                                                        "Last Modification"})});
  AlignedTable& table = groups_.back().table;
  table.SetGap(3);
  table.SetHeadingFormatter(StyledHeadingFormatter(tools_.renderer));
  table.SetWidthFunction(VisibleWidth);
  table.SetSeparator("\u2500");
}

void PrettyGroupsWithMembersReport::Member(const User& member) {
  groups_.back().table.AddRow(MemberRow(member, tools_));
}

void PrettyGroupsWithMembersReport::EndGroup() {}

void PrettyGroupsWithMembersReport::Finish(const TextSink& sink) {
  sink("\n");
  for (HeldGroup& held : groups_) {
    WriteHeading(held.heading.group, held.heading.members, tools_, sink);
    held.table.Write(sink);
    if (held.heading.members == 0) {
      sink(tools_.renderer.Render(NoticeStyle, "\nNo members found in this group.") + "\n");
    }
    sink("\n");
    held.table = AlignedTable({});  // its rows are written: let them go
  }
  groups_.clear();
}
