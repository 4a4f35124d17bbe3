// Encodes records as JSON members in field order, leaving out empty fields, and prints them.
#include "report/json_report.hpp"

#include <cstdio>

#include "report/json_writer.hpp"
#include "report/rfc3339_time.hpp"

namespace {

void TextMember(JSONWriter& writer, std::string_view key, std::string_view text) {
  if (text.empty()) return;
  writer.Key(key);
  writer.String(text);
}

void TextListMember(JSONWriter& writer, std::string_view key,
                    const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  writer.Key(key);
  writer.BeginArray();
  for (const std::string& text : texts) writer.String(text);
  writer.EndArray();
}

// Writes the basic attributes as members of the object already open; ObjectClass and
// CreateTimestamp stay out of the report. Fails when the time stamp cannot be encoded.
Result<void> EncodeBasicMembers(JSONWriter& writer, const BasicLDAPAttributes& basic) {
  if (basic.ModifyTimestamp) {
    auto time = FormatRFC3339(*basic.ModifyTimestamp);
    if (!time) return std::unexpected(time.error());
    writer.Key("modifyTimestamp");
    writer.String(*time);
  }
  TextMember(writer, "dn", basic.DN);
  TextMember(writer, "cn", basic.CN);
  return {};
}

Result<void> Encode(JSONWriter& writer, const Group& group) {
  writer.BeginObject();
  if (auto basic = EncodeBasicMembers(writer, group); !basic) return basic;
  TextMember(writer, "description", group.Description);
  TextListMember(writer, "memberUid", group.MemberUIDs);
  writer.EndObject();
  return {};
}

Result<void> Encode(JSONWriter& writer, const User& user) {
  writer.BeginObject();
  if (auto basic = EncodeBasicMembers(writer, user); !basic) return basic;
  TextMember(writer, "displayName", user.DisplayName);
  TextMember(writer, "zelkEppn", user.ZelkEppn);
  TextMember(writer, "mail", user.EMail);
  writer.EndObject();
  return {};
}

Result<void> Encode(JSONWriter& writer, const GroupWithMembers& entry);

template <typename Record>
Result<void> EncodeArray(JSONWriter& writer, const std::vector<Record>& records) {
  writer.BeginArray();
  for (const Record& record : records) {
    if (auto encoded = Encode(writer, record); !encoded) return encoded;
  }
  writer.EndArray();
  return {};
}

Result<void> Encode(JSONWriter& writer, const GroupWithMembers& entry) {
  writer.BeginObject();
  writer.Key("group");
  if (auto group = Encode(writer, entry.group); !group) return group;
  writer.Key("members");
  if (auto members = EncodeArray(writer, entry.Members); !members) return members;
  writer.EndObject();
  return {};
}

// The whole text is built before anything is printed, so a failure shows no partial array.
template <typename Record>
std::string ReportText(const std::vector<Record>& records) {
  JSONWriter writer;
  std::string text = EncodeArray(writer, records) ? writer.Text() : std::string(kJSONFailureText);
  text += '\n';
  return text;
}

void WriteToStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

std::string JSONReportText(const std::vector<Group>& groups) { return ReportText(groups); }

std::string JSONReportText(const std::vector<GroupWithMembers>& groups) {
  return ReportText(groups);
}

void JSONPrintGroups(const std::vector<Group>& groups) {
  WriteToStandardOutput(JSONReportText(groups));
}

void JSONPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups) {
  WriteToStandardOutput(JSONReportText(groups));
}
