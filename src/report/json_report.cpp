// Encodes records as JSON members in field order, leaving out empty fields, and prints them.
#include "report/json_report.hpp"

#include <algorithm>
#include <iostream>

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

bool Encodable(const BasicLDAPAttributes& record) {
  return !record.ModifyTimestamp || FormatRFC3339(*record.ModifyTimestamp).has_value();
}

bool Encodable(const GroupWithMembers& entry) {
  return Encodable(entry.group) &&
         std::ranges::all_of(entry.Members, [](const User& user) { return Encodable(user); });
}

// Writes the report to `sink` in pieces. Every time stamp is checked before the first piece,
// so a failure shows no partial array, yet the report is never held whole in memory.
template <typename Record>
void WriteReport(const std::vector<Record>& records, const JSONWriter::Sink& sink) {
  if (!std::ranges::all_of(records, [](const Record& record) { return Encodable(record); })) {
    sink(kJSONFailureText);
  } else {
    JSONWriter writer(sink);
    if (!EncodeArray(writer, records)) return;  // cannot happen after the check
    writer.Flush();
  }
  sink("\n");
}

template <typename Record>
std::string ReportText(const std::vector<Record>& records) {
  std::string text;
  WriteReport(records, [&text](std::string_view piece) { text += piece; });
  return text;
}

template <typename Record>
void PrintReport(const std::vector<Record>& records) {
  WriteReport(records, [](std::string_view piece) {
    std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
  std::cout.flush();
}

}  // namespace

std::string JSONReportText(const std::vector<Group>& groups) { return ReportText(groups); }

std::string JSONReportText(const std::vector<GroupWithMembers>& groups) {
  return ReportText(groups);
}

void JSONPrintGroups(const std::vector<Group>& groups) { PrintReport(groups); }

void JSONPrintGroupsWithMembers(const std::vector<GroupWithMembers>& groups) {
  PrintReport(groups);
}
