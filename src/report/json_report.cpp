// Encodes records as JSON members in field order, leaving out empty fields, and prints them.
#include "report/json_report.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <utility>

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

Result<void> EncodeArray(JSONWriter& writer, const std::vector<Group>& groups) {
  writer.BeginArray();
  for (const Group& group : groups) {
    if (auto encoded = Encode(writer, group); !encoded) return encoded;
  }
  writer.EndArray();
  return {};
}

bool Encodable(const BasicLDAPAttributes& record) {
  return !record.ModifyTimestamp || FormatRFC3339(*record.ModifyTimestamp).has_value();
}

// Encodes the groups and members of a lookup as they are handed over, the writer passing the
// text on whenever enough has gathered. The first record that cannot be encoded stops the
// encoding and is kept as the failure.
class GroupsWithMembersEncoder final : public GroupsWithMembersSink {
 public:
  explicit GroupsWithMembersEncoder(const JSONWriter::Sink& out)
      : writer_([this, &out](std::string_view piece) {
          out(piece);
          written_ = true;
        }) {
    writer_.BeginArray();
  }

  void BeginGroup(const Group& group, std::size_t /*members*/) override {
    if (failure_) return;
    writer_.BeginObject();
    writer_.Key("group");
    if (!Keep(Encode(writer_, group))) return;
    writer_.Key("members");
    writer_.BeginArray();
  }
  void Member(const User& member) override {
    if (!failure_) Keep(Encode(writer_, member));
  }
  void EndGroup() override {
    if (failure_) return;
    writer_.EndArray();
    writer_.EndObject();
  }

  // Closes the array and hands over what is left, unless the encoding failed.
  void Finish() {
    if (failure_) return;
    writer_.EndArray();
    writer_.Flush();
  }

  const std::optional<Error>& failure() const { return failure_; }
  // Whether any text went out.
  bool written() const { return written_; }

 private:
  bool Keep(Result<void> encoded) {
    if (!encoded) failure_ = std::move(encoded.error());
    return encoded.has_value();
  }

  std::optional<Error> failure_;
  bool written_ = false;
  JSONWriter writer_;
};

}  // namespace

void JSONWriteGroups(const std::vector<Group>& groups, const JSONWriter::Sink& sink) {
  if (!std::ranges::all_of(groups, Encodable)) {
    sink(kJSONFailureText);
  } else {
    JSONWriter writer(sink);
    if (!EncodeArray(writer, groups)) return;  // cannot happen after the check
    writer.Flush();
  }
  sink("\n");
}

void JSONPrintGroups(const std::vector<Group>& groups) {
  JSONWriteGroups(groups, WriteStandardOutput);
  std::cout.flush();
}

Result<void> JSONWriteGroupsWithMembers(const GroupsWithMembersSource& source,
                                        const JSONWriter::Sink& sink) {
  if (!source.AllRecords(Encodable)) {
    sink(kJSONFailureText);
    sink("\n");
    return {};
  }
  GroupsWithMembersEncoder encoder(sink);
  source.Deliver(encoder);
  encoder.Finish();
  if (encoder.failure()) {
    if (encoder.written()) {
      return std::unexpected(
          Error::Wrap("failed to marshal groups to JSON: ", *encoder.failure()));
    }
    sink(kJSONFailureText);
  }
  sink("\n");
  return {};
}
