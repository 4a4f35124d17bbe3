// Encodes records as JSON members in field order, leaving out empty fields, and prints them.
#include "report/json_report.hpp"

#include <algorithm>
#include <iostream>

#include "common/standard_output.hpp"
#include "report/json_writer.hpp"
#include "report/rfc3339_time.hpp"

namespace {

void TextMember(JSONWriter& writer, std::string_view key, std::string_view text) {
  if (text.empty()) return;
  writer.Key(key);
  writer.String(text);
}

void TextListMember(JSONWriter& writer, std::string_view key, const TextList& texts) {
  if (texts.empty()) return;
  writer.Key(key);
  writer.BeginArray();
  for (const std::string_view text : texts) writer.String(text);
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

template <typename Record>
Result<void> EncodeArray(JSONWriter& writer, const std::vector<Record>& records) {
  writer.BeginArray();
  for (const Record& record : records) {
    if (auto encoded = Encode(writer, record); !encoded) return encoded;
  }
  writer.EndArray();
  return {};
}

bool Encodable(const BasicLDAPAttributes& record) {
  return !record.ModifyTimestamp || FormatRFC3339(*record.ModifyTimestamp).has_value();
}

// Writes the report to `sink` in pieces. Every time stamp is checked before the first piece,
// so a failure shows no partial array, yet the report is never held whole in memory.
void WriteReport(const std::vector<Group>& groups, const JSONWriter::Sink& sink) {
  if (!std::ranges::all_of(groups, [](const Group& group) { return Encodable(group); })) {
    sink(kJSONFailureText);
  } else {
    JSONWriter writer(sink);
    if (!EncodeArray(writer, groups)) return;  // cannot happen after the check
    writer.Flush();
  }
  sink("\n");
}

void WriteReport(const std::vector<GroupWithMembers>& groups, const JSONWriter::Sink& sink) {
  JSONGroupsWithMembersReport report(sink);
  HandOver(groups, report);
  report.Finish();
}

template <typename Record>
std::string ReportText(const std::vector<Record>& records) {
  std::string text;
  WriteReport(records, [&text](std::string_view piece) { text += piece; });
  return text;
}

template <typename Record>
void PrintReport(const std::vector<Record>& records) {
  WriteReport(records, WriteStandardOutput);
  std::cout.flush();
}

}  // namespace

JSONGroupsWithMembersReport::JSONGroupsWithMembersReport(JSONWriter::Sink out)
    : out_(std::move(out)), writer_([this](std::string_view piece) { out_(piece); }) {
  writer_.BeginArray();
}

void JSONGroupsWithMembersReport::BeginGroup(const Group& group, std::size_t /*members*/) {
  if (failed_) return;
  writer_.BeginObject();
  writer_.Key("group");
  if (!Encode(writer_, group)) {
    failed_ = true;
    return;
  }
  writer_.Key("members");
  writer_.BeginArray();
}

void JSONGroupsWithMembersReport::Member(const User& member) {
  if (failed_) return;
  if (!Encode(writer_, member)) failed_ = true;
}

void JSONGroupsWithMembersReport::EndGroup() {
  if (failed_) return;
  writer_.EndArray();
  writer_.EndObject();
}

void JSONGroupsWithMembersReport::Finish() {
  if (failed_) {
    out_(kJSONFailureText);
  } else {
    writer_.EndArray();
    writer_.Flush();
  }
  out_("\n");
}

std::string JSONReportText(const std::vector<Group>& groups) { return ReportText(groups); }

std::string JSONReportText(const std::vector<GroupWithMembers>& groups) {
  return ReportText(groups);
}

void JSONPrintGroups(const std::vector<Group>& groups) { PrintReport(groups); }

void JSONPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups) {
  PrintReport(groups);
}
