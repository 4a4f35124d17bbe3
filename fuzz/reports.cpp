// Fuzzes records built from arbitrary attribute values through the table and JSON reports.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checks.hpp"
#include "records/directory_entry.hpp"
#include "records/records.hpp"
#include "report/clock.hpp"
#include "report/group_table.hpp"
#include "report/json_report.hpp"
#include "report/member_report.hpp"
#include "report/renderer.hpp"
#include "support/gathered_members.hpp"

namespace {

// Gives each report the same instant, so a failing input fails again whenever it is replayed.
class FixedClock final : public Clock {
 public:
  TimeValue Now() const override { return {1740817800, 0, TimeZoneKind::UTC}; }
};

// FuzzedEntry tells the two time attributes from the others by the ending "Timestamp", so a new
// time attribute needs that ending to get well-formed values.
constexpr const char* kAttributeNames[] = {
    "cn",   "description", "memberUid", "modifyTimestamp", "createTimestamp", "objectClass",
    "mail", "displayName", "zelkEppn"};

// An entry of up to eight attributes, each of up to three values; time stamps are often
// well-formed so the time columns are reached.
DirectoryEntry FuzzedEntry(FuzzedDataProvider& provider) {
  DirectoryEntry entry;
  entry.dn = provider.ConsumeRandomLengthString(64);
  const int attributes = provider.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < attributes; ++i) {
    // Names are drawn independently, so one entry may hold the same attribute twice or lack those
    // a record needs.
    DirectoryAttribute attribute{provider.PickValueInArray(kAttributeNames), {}};
    // A draw of 0 leaves the attribute present with an empty value list, a different case from an
    // absent attribute.
    const int values = provider.ConsumeIntegralInRange(0, 3);
    for (int v = 0; v < values; ++v) {
      // The extra bool is drawn for time attributes alone; when it is false they get arbitrary
      // text like the others, which keeps malformed times in play.
      if (attribute.name.ends_with("Timestamp") && provider.ConsumeBool()) {
        // A drawn 2024 gives "20240101000000Z". The range starts at 1000 so that the year has four
        // digits and the text its full fourteen before the "Z".
        attribute.values.push_back(
            std::to_string(provider.ConsumeIntegralInRange(1000, 9999)) + "0101000000Z");
      } else {
        attribute.values.push_back(provider.ConsumeRandomLengthString(200));
      }
    }
    entry.attributes.push_back(std::move(attribute));
  }
  return entry;
}

// The JSON report parses as an array of one element per group, or is the failure text.
void CheckJSON(const std::string& text, std::size_t groups) {
  fuzzcheck::Require(fuzzcheck::IsValidUTF8(text), "JSON report is not valid UTF-8", text);
  if (text == std::string(kJSONFailureText) + "\n") return;
  // With the last argument false, a syntax error gives a discarded value instead of an exception,
  // so the next check can report it together with the text.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  fuzzcheck::Require(!parsed.is_discarded() && parsed.is_array() && parsed.size() == groups,
                     "JSON report is not an array of the groups", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // None stands in two of the four places because uncoloured output has the stricter check: no
  // escape sequence at all.
  const auto depth = provider.PickValueInArray(
      {ColorDepth::None, ColorDepth::None, ColorDepth::ANSI16, ColorDepth::TrueColor});
  const bool dark = provider.ConsumeBool();
  const int term_width = provider.ConsumeIntegralInRange(0, 300);

  // Both lists receive the same groups in the same order; only the second carries members.
  std::vector<Group> groups;
  std::vector<GroupWithMembers> with_members;
  const int group_count = provider.ConsumeIntegralInRange(0, 4);
  for (int g = 0; g < group_count; ++g) {
    Group group;
    // A rejected entry ends the run without a finding: the reports are tested only on records that
    // the parsers accept.
    if (!group.ParseGroup(FuzzedEntry(provider))) return 0;
    // The group is not moved here because the list for the group table still needs it below.
    GroupWithMembers entry{group, {}};
    const int member_count = provider.ConsumeIntegralInRange(0, 4);
    for (int m = 0; m < member_count; ++m) {
      User user;
      if (!user.ParseUser(FuzzedEntry(provider))) return 0;
      entry.Members.push_back(std::move(user));
    }
    groups.push_back(std::move(group));
    with_members.push_back(std::move(entry));
  }

  Renderer renderer([depth] { return depth; }, [dark] { return dark; });
  const FixedClock clock;
  const ReportTools tools{renderer, clock, term_width};
  // Without colour no escape sequence may appear at all; with colour only the styles' own.
  const bool styled = depth != ColorDepth::None;
  const std::string group_table = GroupsTableText(groups, tools);
  fuzzcheck::RequireTerminalSafe(group_table, "group table", styled);
  fuzzcheck::RequireNoBidiControls(group_table, "bidi control in the group table");
  const testsupport::MembersSource source(with_members);
  std::string member_report;
  {
    // The report's sink refers to member_report, so the string is declared outside this block and
    // checked after the report has been finished and destroyed.
    PrettyGroupsWithMembersReport report(
        tools, [&member_report](std::string_view piece) { member_report += piece; });
    source.Deliver(report);
    report.Finish();
  }
  fuzzcheck::RequireTerminalSafe(member_report, "member report", styled);
  fuzzcheck::RequireNoBidiControls(member_report, "bidi control in the member report");
  std::string json;
  JSONWriteGroups(groups, [&json](std::string_view piece) { json += piece; });
  CheckJSON(json, groups.size());
  // The sinks append, so without this the second array would follow the first and the text would
  // no longer parse.
  json.clear();
  const Result<void> written =
      JSONWriteGroupsWithMembers(source, [&json](std::string_view piece) { json += piece; });
  fuzzcheck::Require(written.has_value(), "member JSON report cut short", json);
  CheckJSON(json, with_members.size());
  return 0;
}
