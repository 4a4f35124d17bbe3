// Prints each group with a heading line and an aligned table of its members.
#include "report/member_report.hpp"

#include <iostream>

#include "report/string_replacer.hpp"
#include "report/time_stamp.hpp"
#include "text/control_characters.hpp"
#include "text/display_width.hpp"

namespace {

bool IsPlaceholder(const User& member) {
  return member.ObjectClass.size() == 1 && member.ObjectClass[0] == kNonExistingAccountClass;
}

std::string Heading(const GroupWithMembers& entry, const ReportTools& tools) {
  Renderer& renderer = tools.renderer;
  const Group& group = entry.group;
  return "\U0001F465 " + renderer.Render(GroupTitleStyle, EscapeControlCharacters(group.CN)) +
         " (" +
         renderer.Render(GroupTitleStyle,
                         StringReplacer(EscapeControlCharacters(group.Description))) +
         ") " +
         renderer.Render(MemberCountStyle, "\u2211:" + std::to_string(entry.Members.size())) +
         " \U0001F4C5 " +
         renderer.Render(GroupTitleStyle, FormatTimeStamp(group.ModifyTimestamp, tools.clock)) +
         "\n\n";
}

std::vector<std::string> MemberRow(const User& member, const ReportTools& tools) {
  if (IsPlaceholder(member)) {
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

std::string GroupsWithMembersText(const std::vector<GroupWithMembers>& groups,
                                  const ReportTools& tools) {
  std::string text = "\n";
  for (const GroupWithMembers& entry : groups) {
    text += Heading(entry, tools);
    AlignedTable table({"Account", "Displayname", "E-Mail", "Last Modification"});
    table.SetGap(3);
    table.SetHeadingFormatter(StyledHeadingFormatter(tools.renderer));
    table.SetWidthFunction(VisibleWidth);
    table.SetSeparator("\u2500");
    for (const User& member : entry.Members) table.AddRow(MemberRow(member, tools));
    text += table.Text();
    if (entry.Members.empty()) {
      text += tools.renderer.Render(NoticeStyle, "\nNo members found in this group.") + "\n";
    }
    text += "\n";
  }
  return text;
}

void PrettyPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups) {
  std::cout << GroupsWithMembersText(groups, StdoutReportTools()) << std::flush;
}
