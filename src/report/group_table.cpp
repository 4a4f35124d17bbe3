// Prints groups as an aligned table whose description column leaves room for the others.
#include "report/group_table.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "report/string_replacer.hpp"
#include "report/time_stamp.hpp"
#include "text/control_characters.hpp"
#include "text/utf8.hpp"

namespace {

// 0001-01-01 00:00:00 UTC: its age is clamped to the longest duration, so its time stamp text
// is as long as any the column can hold.
constexpr TimeValue kZeroTimeValue{-62135596800, 0, TimeZoneKind::UTC};

constexpr std::int64_t kSmallestDescriptionLimit = 11;

}  // namespace

std::string GroupsTableText(const std::vector<Group>& groups, const ReportTools& tools) {
  std::vector<std::string> names;
  std::size_t longest_name = 0;
  for (const Group& group : groups) {
    names.push_back(EscapeControlCharacters(group.CN));
    longest_name = std::max(longest_name, names.back().size());
  }
  const std::size_t time_width = FormatTimeStamp(kZeroTimeValue, tools.clock).size();
  const std::int64_t limit = std::max<std::int64_t>(
      kSmallestDescriptionLimit, std::int64_t{tools.term_width} -
                                     static_cast<std::int64_t>(longest_name) -
                                     static_cast<std::int64_t>(time_width) - 10);
  const auto limit_bytes = static_cast<std::size_t>(limit);

  AlignedTable table({"Group", "Description", "Last Modification"});
  table.SetGap(3);
  table.SetHeadingFormatter(StyledHeadingFormatter(tools.renderer));
  for (std::size_t i = 0; i < groups.size(); ++i) {
    std::string description = StringReplacer(EscapeControlCharacters(groups[i].Description));
    if (description.size() > limit_bytes) {
      description = std::string(CutAtCharacterBoundary(description, limit_bytes - 1)) + "\u2026";
    }
    table.AddRow({names[i], description, FormatTimeStamp(groups[i].ModifyTimestamp, tools.clock)});
  }
  return table.Text();
}

void PrettyPrintGroups(const std::vector<Group>& groups) {
  std::cout << GroupsTableText(groups, StdoutReportTools()) << std::flush;
}
