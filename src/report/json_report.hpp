// The JSON report of the groups and members commands: one indented array on standard output.
#pragma once

#include <cstddef>
#include <functional>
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

// How much of a member report is held back before it starts to go out: a lookup that fails
// while its report is smaller shows nothing of it, and a larger one is written as it is made
// instead of being held whole.
inline constexpr std::size_t kHeldReportBytes = 8 * 1024 * 1024;

// The JSON report of a member lookup, written as the lookup hands over its groups and members:
// the same text as JSONReportText of the gathered list. The text is held until Finish or until
// more than kHeldReportBytes have gathered, then goes out to `out` in pieces as it is encoded.
// `before_output` is called once, just before the first piece goes out. When a time stamp
// cannot be encoded, the report becomes kJSONFailureText and a line feed, as for the list; so
// that this holds, the text is held whole when the placeholder time itself cannot be encoded
// (time stamps parsed from the directory always can).
class JSONGroupsWithMembersReport final : public GroupsWithMembersSink {
 public:
  explicit JSONGroupsWithMembersReport(JSONWriter::Sink out,
                                       std::function<void()> before_output = {});
  JSONGroupsWithMembersReport(const JSONGroupsWithMembersReport&) = delete;
  JSONGroupsWithMembersReport& operator=(const JSONGroupsWithMembersReport&) = delete;

  void BeginGroup(const Group& group, std::size_t members) override;
  void Member(const User& member) override;
  void EndGroup() override;

  // Closes the array and writes what is held, then the final line feed. Call once, after the
  // lookup succeeded; a failed lookup leaves the report unfinished.
  void Finish();

 private:
  void Take(std::string_view piece);
  void StartOutput();
  void Fail();

  JSONWriter::Sink out_;
  std::function<void()> before_output_;
  bool may_stream_;
  bool streaming_ = false;
  bool failed_ = false;
  std::string held_;
  JSONWriter writer_;
};
