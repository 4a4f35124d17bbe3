// The JSON report of the groups and members commands: one indented array on standard output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/groups_with_members_sink.hpp"
#include "records/records.hpp"
#include "report/json_writer.hpp"

// What the report holds instead of the array when a time value cannot be encoded.
inline constexpr std::string_view kJSONFailureText =
    R"({"error": "failed to marshal groups to JSON"})";

// Returns the complete report for `groups`: the indented array and a line feed, or, when a
// time stamp cannot be encoded, kJSONFailureText and a line feed. Never fails.
std::string JSONReportText(const std::vector<Group>& groups);

// Returns the complete report for `groups` as above, each element holding "group" and
// "members". Never fails.
std::string JSONReportText(const std::vector<GroupWithMembers>& groups);

// Writes JSONReportText(groups) to standard output, in pieces as it is encoded (each time stamp
// is checked first); write errors are ignored.
void JSONPrintGroups(const std::vector<Group>& groups);

// Writes JSONReportText(groups) to standard output through JSONGroupsWithMembersReport.
void JSONPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups);

// The JSON report of a member lookup, written as the lookup hands over its groups and members:
// the same text as JSONReportText of the gathered list, going out to `out` in pieces as it is
// encoded. A time stamp that cannot be encoded turns the report into kJSONFailureText and a
// line feed, as for the list; time stamps parsed from the directory and the placeholder's
// epoch always encode, so for a lookup's records this cannot happen after a piece went out
// (the text would then follow that piece).
class JSONGroupsWithMembersReport final : public GroupsWithMembersSink {
 public:
  explicit JSONGroupsWithMembersReport(JSONWriter::Sink out);
  JSONGroupsWithMembersReport(const JSONGroupsWithMembersReport&) = delete;
  JSONGroupsWithMembersReport& operator=(const JSONGroupsWithMembersReport&) = delete;

  void BeginGroup(const Group& group, std::size_t members) override;
  void Member(const User& member) override;
  void EndGroup() override;

  // Closes the array and writes what is left, then the final line feed. Call once, after
  // the last group.
  void Finish();

 private:
  JSONWriter::Sink out_;
  bool failed_ = false;
  JSONWriter writer_;
};
