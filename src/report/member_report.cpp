// Prints each group with a heading line and an aligned table of its members.
#include "report/member_report.hpp"

#include <iostream>

#include "records/placeholder_user.hpp"
#include "report/string_replacer.hpp"
#include "report/time_stamp.hpp"
#include "text/control_characters.hpp"
#include "text/display_width.hpp"

namespace {

// Writes the heading piece by piece, each freed before the next is made: a description of
// many megabytes is then held at most about three times over.
void WriteHeading(const GroupWithMembers& entry, const ReportTools& tools, const TextSink& sink) {
  Renderer& renderer = tools.renderer;
  const Group& group = entry.group;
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
  sink(renderer.Render(MemberCountStyle, "\u2211:" + std::to_string(entry.Members.size())));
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

void WriteGroupsWithMembers(const std::vector<GroupWithMembers>& groups, const ReportTools& tools,
                            const TextSink& sink) {
  if (!groups.empty()) tools.renderer.Decide();  // any terminal query before the first byte
  sink("\n");
  for (const GroupWithMembers& entry : groups) {
    WriteHeading(entry, tools, sink);
    AlignedTable table({"Account", "Displayname", "E-Mail", "Last Modification"});
    table.SetGap(3);
    table.SetHeadingFormatter(StyledHeadingFormatter(tools.renderer));
    table.SetWidthFunction(VisibleWidth);
    table.SetSeparator("\u2500");
    for (const User& member : entry.Members) table.AddRow(MemberRow(member, tools));
    table.Write(sink);
    if (entry.Members.empty()) {
      sink(tools.renderer.Render(NoticeStyle, "\nNo members found in this group.") + "\n");
    }
    sink("\n");
  }
}

std::string GroupsWithMembersText(const std::vector<GroupWithMembers>& groups,
                                  const ReportTools& tools) {
  std::string text;
  WriteGroupsWithMembers(groups, tools, [&text](std::string_view piece) { text += piece; });
  return text;
}

void PrettyPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups) {
  WriteGroupsWithMembers(groups, StdoutReportTools(), [](std::string_view piece) {
    std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
  std::cout << std::flush;
}
