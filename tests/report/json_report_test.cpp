// Tests the JSON report byte for byte: layout, member order, omissions, zones and failure.
#include "report/json_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/generalized_time.hpp"
#include "records/placeholder_user.hpp"
#include "support/gathered_members.hpp"
#include "support/scoped_time_zone.hpp"

namespace {

using testsupport::MembersSource;
using testsupport::ScopedTimeZone;

TimeValue Generalized(std::string_view text) { return ParseGeneralizedTime(text).value(); }

// Object classes and the creation time are filled in although no expected report shows them, so
// each byte comparison with this group also proves that they are left out.
Group AdmGroup() {
  Group group;
  group.ObjectClass = {"posixGroup", "top"};
  group.CreateTimestamp = Generalized("20200101000000Z");
  group.ModifyTimestamp = Generalized("20240301120000Z");
  group.DN = "cn=adm,ou=groups,ou=unix,ou=IDM,dc=example,dc=org";
  group.CN = "adm";
  group.Description = "Administrators";
  group.MemberUIDs = {"jdoe"};
  return group;
}

User JaneDoe() {
  User user;
  user.ObjectClass = {"inetOrgPerson"};
  user.CreateTimestamp = Generalized("20200101000000Z");
  // The half second must survive the conversion: this stamp is expected as 2024-01-02T03:04:05.5Z,
  // with one fractional digit.
  user.ModifyTimestamp = Generalized("20240102030405.5Z");
  user.DN = "cn=jdoe,ou=people,ou=unix,ou=IDM,dc=example,dc=org";
  user.CN = "jdoe";
  user.DisplayName = "Jane Doe";
  user.EMail = "jane.doe@example.org";
  return user;
}

// The report of the groups command, as it goes out.
std::string JSONReportText(const std::vector<Group>& groups) {
  std::string text;
  // The pieces are joined before anything is compared, so these tests do not depend on where the
  // writer splits its output.
  JSONWriteGroups(groups, [&text](std::string_view piece) { text += piece; });
  return text;
}

// The report of the members command, as it goes out, for a lookup that found `groups`.
std::string JSONReportText(const std::vector<GroupWithMembers>& groups) {
  std::string text;
  // A report replaced by the failure text still counts as written when nothing had gone out
  // before, so the failure tests below can use this helper too. The error text is read only when
  // the expectation fails, because the streamed message is not evaluated otherwise.
  const Result<void> written = JSONWriteGroupsWithMembers(
      MembersSource(groups), [&text](std::string_view piece) { text += piece; });
  EXPECT_TRUE(written.has_value()) << written.error().text;
  return text;
}

// Three stages of filling: a full group, one with just a DN and a CN, and a default one. The last
// must come out as {} on one line, so an unset modification time is omitted rather than written as
// some date.
TEST(JSONReportTest, WritesGroupsFlatWithOnlyTheFieldsThatHoldSomething) {
  Group bare;
  bare.ObjectClass = {"posixGroup"};
  bare.DN = "cn=staff,dc=example,dc=org";
  bare.CN = "staff";
  // The vector type is spelled out here and below because it selects the overload of
  // JSONReportText.
  EXPECT_EQ(JSONReportText(std::vector<Group>{AdmGroup(), bare, Group{}}),
            "[\n"
            "  {\n"
            "    \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
            "    \"dn\": \"cn=adm,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "    \"cn\": \"adm\",\n"
            "    \"description\": \"Administrators\",\n"
            "    \"memberUid\": [\n"
            "      \"jdoe\"\n"
            "    ]\n"
            "  },\n"
            "  {\n"
            "    \"dn\": \"cn=staff,dc=example,dc=org\",\n"
            "    \"cn\": \"staff\"\n"
            "  },\n"
            "  {}\n"
            "]\n");
}

// The worked example: one group with one member, 22 lines.
TEST(JSONReportTest, WritesGroupsWithMembersNestedUnderGroupAndMembers) {
  const std::string text =
      JSONReportText(std::vector<GroupWithMembers>{{AdmGroup(), {JaneDoe()}}});
  EXPECT_EQ(text,
            "[\n"
            "  {\n"
            "    \"group\": {\n"
            "      \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
            "      \"dn\": \"cn=adm,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "      \"cn\": \"adm\",\n"
            "      \"description\": \"Administrators\",\n"
            "      \"memberUid\": [\n"
            "        \"jdoe\"\n"
            "      ]\n"
            "    },\n"
            "    \"members\": [\n"
            "      {\n"
            "        \"modifyTimestamp\": \"2024-01-02T03:04:05.5Z\",\n"
            "        \"dn\": \"cn=jdoe,ou=people,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "        \"cn\": \"jdoe\",\n"
            "        \"displayName\": \"Jane Doe\",\n"
            "        \"mail\": \"jane.doe@example.org\"\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "]\n");
  // The closing bracket ends with a newline too, so the number of newlines equals the number of
  // lines.
  EXPECT_EQ(std::ranges::count(text, '\n'), 22);
}

// An empty list of members is still written, as [], while a group without member UIDs loses its
// memberUid key altogether.
TEST(JSONReportTest, EmptyListsAreBracketPairs) {
  EXPECT_EQ(JSONReportText(std::vector<Group>{}), "[]\n");
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{}), "[]\n");

  Group group;
  group.CN = "empty";
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{group, {}}}),
            "[\n"
            "  {\n"
            "    \"group\": {\n"
            "      \"cn\": \"empty\"\n"
            "    },\n"
            "    \"members\": []\n"
            "  }\n"
            "]\n");
}

// The principal name is set before the mail address and after the display name, matching the
// expected order. The default group also shows that the group key stays, with {} as its value,
// when no field holds anything.
TEST(JSONReportTest, WritesPrincipalNameBetweenDisplayNameAndMail) {
  User user;
  user.CN = "jdoe";
  user.DisplayName = "Jane";
  user.ZelkEppn = "jdoe@example.org";
  user.EMail = "jane@example.org";
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{Group{}, {user}}}),
            "[\n"
            "  {\n"
            "    \"group\": {},\n"
            "    \"members\": [\n"
            "      {\n"
            "        \"cn\": \"jdoe\",\n"
            "        \"displayName\": \"Jane\",\n"
            "        \"zelkEppn\": \"jdoe@example.org\",\n"
            "        \"mail\": \"jane@example.org\"\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "]\n");
}

// The placeholder's time is the epoch held in the local zone, shown with that zone's offset.
TEST(JSONReportTest, WritesPlaceholderMembersInTheLocalZone) {
  struct Case {
    std::string zone;
    std::string_view time;
  };
  // POSIX zone strings count offsets westwards, so "<+01>-1" is a zone named +01 that lies one
  // hour east of UTC. The epoch then reads 01:00:00+01:00.
  const Case kCases[] = {
      {"UTC", "1970-01-01T00:00:00Z"},
      {"<+01>-1", "1970-01-01T01:00:00+01:00"},
  };
  for (const auto& c : kCases) {
    // The zone has to be in force before MakePlaceholderUser runs, since the placeholder holds its
    // time in the local zone.
    const ScopedTimeZone zone(c.zone);
    Group group;
    group.CN = "adm";
    group.MemberUIDs = {"ghost"};
    const std::vector<GroupWithMembers> groups{{group, {MakePlaceholderUser("ghost")}}};
    EXPECT_EQ(JSONReportText(groups),
              "[\n"
              "  {\n"
              "    \"group\": {\n"
              "      \"cn\": \"adm\",\n"
              "      \"memberUid\": [\n"
              "        \"ghost\"\n"
              "      ]\n"
              "    },\n"
              "    \"members\": [\n"
              "      {\n"
              "        \"modifyTimestamp\": \"" + std::string(c.time) + "\",\n"
              "        \"dn\": \"ghost\",\n"
              "        \"cn\": \"ghost\",\n"
              "        \"displayName\": \"\xf0\x9f\x91\xbb Non-Existing Account\"\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "]\n")
        << c.zone;
  }
}

TEST(JSONReportTest, EscapesTextsOfEveryField) {
  Group group;
  // The C++ literal stands for a\2cb with a single backslash. JSON doubles that backslash, and the
  // expected literal doubles each of the two once more.
  group.DN = "cn=a\\2cb";
  group.CN = "q\"uote";
  group.Description = "<b>Tom & Jerry</b>\n\t\x01\xe2\x80\xa8\xff";
  group.MemberUIDs = {"\xc3\xa9mile"};
  EXPECT_EQ(JSONReportText(std::vector<Group>{group}),
            "[\n"
            "  {\n"
            "    \"dn\": \"cn=a\\\\2cb\",\n"
            "    \"cn\": \"q\\\"uote\",\n"
            "    \"description\": "
            "\"\\u003cb\\u003eTom \\u0026 Jerry\\u003c/b\\u003e\\n\\t\\u0001\\u2028\\ufffd\",\n"
            "    \"memberUid\": [\n"
            "      \"\xc3\xa9mile\"\n"
            "    ]\n"
            "  }\n"
            "]\n");
}

// A time stamp that cannot be encoded, at any depth, replaces the whole report.
TEST(JSONReportTest, ReplacesTheWholeReportWhenATimeCannotBeEncoded) {
  const std::string want = "{\"error\": \"failed to marshal groups to JSON\"}\n";
  // The constant has no trailing newline; the writer adds it, which is why the expected text above
  // is one byte longer.
  ASSERT_EQ(kJSONFailureText.size(), 45u);

  Group far_future = AdmGroup();
  // The last second of year 9999 is 253402300799, so this is the first value whose year needs five
  // digits.
  far_future.ModifyTimestamp = TimeValue{253402300800, 0, TimeZoneKind::UTC};  // year 10000
  // The valid group comes first, so this also shows that nothing already formatted for it is left
  // in front of the failure text.
  EXPECT_EQ(JSONReportText(std::vector<Group>{AdmGroup(), far_future}), want);
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{far_future, {JaneDoe()}}}), want);

  User far_past = JaneDoe();
  // Year 0 begins at -62167219200, and one second earlier falls into year -1.
  far_past.ModifyTimestamp = TimeValue{-62167219201, 0, TimeZoneKind::UTC};  // year -1
  // The bad stamp sits in the second member, behind a valid group and a valid member, the deepest
  // place a record can have.
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{AdmGroup(), {JaneDoe(), far_past}}}),
            want);

  // The creation time is never written, so it cannot make the encoding fail.
  Group odd_creation = AdmGroup();
  odd_creation.CreateTimestamp = TimeValue{253402300800, 0, TimeZoneKind::UTC};
  EXPECT_EQ(JSONReportText(std::vector<Group>{odd_creation}),
            JSONReportText(std::vector<Group>{AdmGroup()}));

  // In this zone, 24 hours east of UTC, the epoch still falls in 1970, so it is the offset and not
  // the year that cannot be encoded: RFC 3339 allows offset hours up to 23. The zone must be set
  // before the placeholder is made.
  const ScopedTimeZone zone("<+24>-24");
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{AdmGroup(), {MakePlaceholderUser("x")}}}),
            want);
}

// A JSON reader gets back every text and the member order of the records.
TEST(JSONReportTest, ReadsBackWithAJSONParser) {
  Group group = AdmGroup();
  // Mixes characters that need an escape with some that pass unchanged, such as DEL and the final
  // Chinese character; after parsing, the text must equal this one.
  group.Description =
      "\"quotes\" \\ <tags> & \r\n\b\f\x1f\x7f \xe2\x80\xa8\xe2\x80\xa9 \xe4\xb8\xad";
  group.MemberUIDs = {"a", "b"};
  User user = JaneDoe();
  user.ZelkEppn = "jdoe@example.org";
  const std::string text = JSONReportText(
      std::vector<GroupWithMembers>{{group, {user, MakePlaceholderUser("b")}}});

  // The ordered variant keeps members as they stand in the text. Plain nlohmann::json sorts its
  // keys and would hide a wrong order. Malformed text makes parse throw, which fails the test.
  const auto parsed = nlohmann::ordered_json::parse(text);
  // Stops the test here if the size is wrong, because indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(parsed.size(), 1u);
  const auto& read_group = parsed[0]["group"];
  std::vector<std::string> keys;
  for (const auto& [key, value] : read_group.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"modifyTimestamp", "dn", "cn", "description",
                                            "memberUid"}));
  EXPECT_EQ(read_group["description"], group.Description);
  EXPECT_EQ(read_group["memberUid"], nlohmann::json(std::vector<std::string>(
                                         group.MemberUIDs.begin(), group.MemberUIDs.end())));

  const auto& members = parsed[0]["members"];
  ASSERT_EQ(members.size(), 2u);
  keys.clear();
  for (const auto& [key, value] : members[0].items()) keys.push_back(key);
  // The user was given a principal name above, so all six keys of a member appear and their full
  // order is checked.
  EXPECT_EQ(keys, (std::vector<std::string>{"modifyTimestamp", "dn", "cn", "displayName",
                                            "zelkEppn", "mail"}));
  EXPECT_EQ(members[0]["zelkEppn"], "jdoe@example.org");
  EXPECT_EQ(members[1]["displayName"], kPlaceholderDisplayName);
}

TEST(JSONReportTest, PrinterWritesTheReportToStandardOutput) {
  const std::vector<Group> groups{AdmGroup()};
  ::testing::internal::CaptureStdout();
  // Comparing with JSONReportText ties the printer to the layout that the tests above pin down.
  // The capture has to start before this call and ends when the captured text is fetched.
  JSONPrintGroups(groups);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), JSONReportText(groups));
}

// What a member report handed out, piece by piece.
struct Output {
  std::string text;
  // Size in bytes of the longest single piece, the measure of how much the writer held back at
  // once.
  std::size_t largest_piece = 0;
  // Kept apart from the text, since a writer can fail after part of the report has gone out.
  Result<void> written;
};

// Unlike JSONReportText this expects no success, so the caller can examine a failed write together
// with the text that got out before it.
Output Streamed(const GroupsWithMembersSource& source) {
  Output out;
  out.written = JSONWriteGroupsWithMembers(source, [&out](std::string_view piece) {
    out.text += piece;
    out.largest_piece = std::max(out.largest_piece, piece.size());
  });
  return out;
}

TEST(JSONWriteGroupsWithMembersTest, WritesALargeReportAsItIsMade) {
  // About 12 MiB of report, none of it held whole.
  User member = JaneDoe();
  member.DN.assign(1000, 'd');
  std::vector<GroupWithMembers> groups{{AdmGroup(), {}}, {AdmGroup(), {JaneDoe()}}};
  // 12 * 1024 members with a DN of 1000 bytes give 12,288,000 bytes of DNs alone; keys,
  // indentation and the other fields lift the report over the 12,582,912 bytes asked for below.
  // The second group checks that the list goes on correctly after such a long one.
  groups[0].Members.assign(12 * 1024, member);
  const Output out = Streamed(MembersSource(groups));
  ASSERT_TRUE(out.written.has_value());
  EXPECT_GT(out.text.size(), 12u * 1024 * 1024);
  // With more than 12 MiB in total and each piece below 256 KiB, the report must have gone out in
  // at least 49 pieces.
  EXPECT_LT(out.largest_piece, 256u * 1024);
  EXPECT_TRUE(nlohmann::json::accept(out.text));
}

// Hands over its records but shows AllRecords none of them, as a source whose check missed a
// record would.
class UncheckedSource final : public GroupsWithMembersSource {
 public:
  explicit UncheckedSource(std::vector<GroupWithMembers> groups)
      : source_(std::move(groups)) {}
  void Deliver(GroupsWithMembersSink& sink) const override { source_.Deliver(sink); }
  // Answers without calling the predicate, so the writer learns of a bad record only when Deliver
  // hands it over.
  bool AllRecords(const std::function<bool(const BasicLDAPAttributes&)>&) const override {
    return true;
  }

 private:
  MembersSource source_;
};

// A record that still fails once the check has passed: while nothing has gone out the report
// is the failure text; after the first piece it is cut short, and the writer fails.
TEST(JSONWriteGroupsWithMembersTest, ARecordThatFailsAfterTheCheckIsNeverASuccess) {
  User far_past = JaneDoe();
  far_past.ModifyTimestamp = TimeValue{-62167219201, 0, TimeZoneKind::UTC};  // year -1

  // These records are short enough that nothing has left the writer when the bad one arrives. It
  // can still replace the report, and that counts as written.
  const Output early = Streamed(UncheckedSource({{AdmGroup(), {JaneDoe(), far_past}}}));
  EXPECT_TRUE(early.written.has_value());
  EXPECT_EQ(early.text, std::string(kJSONFailureText) + "\n");

  User long_member = JaneDoe();
  long_member.DN.assign(1000, 'd');
  std::vector<GroupWithMembers> groups{{AdmGroup(), {}}};
  // 1024 members with 1000-byte DNs put over 1,000,000 bytes in front of the bad record, which is
  // added last, so output has begun by the time it is reached.
  groups[0].Members.assign(1024, long_member);
  groups[0].Members.push_back(far_past);
  const Output late = Streamed(UncheckedSource(groups));
  // An assertion rather than an expectation, because error() may be read only from a failed
  // result.
  ASSERT_FALSE(late.written.has_value());
  EXPECT_EQ(late.written.error().text,
            "failed to marshal groups to JSON: year -1 is outside 0 to 9999");
  EXPECT_GT(late.text.size(), 512u * 1024);
  EXPECT_TRUE(late.text.starts_with("[\n  {\n    \"group\": {\n"));
  // The failure text must not be appended to a report that is already partly out; the returned
  // error is the sole sign of failure.
  EXPECT_EQ(late.text.find(kJSONFailureText), std::string::npos);
}

}  // namespace
