// Tests the JSON report byte for byte: layout, member order, omissions, zones and failure.
#include "report/json_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/generalized_time.hpp"
#include "records/placeholder_user.hpp"
#include "support/scoped_time_zone.hpp"

namespace {

using testsupport::ScopedTimeZone;

TimeValue Generalized(std::string_view text) { return ParseGeneralizedTime(text).value(); }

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
  user.ModifyTimestamp = Generalized("20240102030405.5Z");
  user.DN = "cn=jdoe,ou=people,ou=unix,ou=IDM,dc=example,dc=org";
  user.CN = "jdoe";
  user.DisplayName = "Jane Doe";
  user.EMail = "jane.doe@example.org";
  return user;
}

TEST(JSONReportTest, WritesGroupsFlatWithOnlyTheFieldsThatHoldSomething) {
  Group bare;
  bare.ObjectClass = {"posixGroup"};
  bare.DN = "cn=staff,dc=example,dc=org";
  bare.CN = "staff";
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
  EXPECT_EQ(std::ranges::count(text, '\n'), 22);
}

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
  const Case kCases[] = {
      {"UTC", "1970-01-01T00:00:00Z"},
      {"<+01>-1", "1970-01-01T01:00:00+01:00"},
  };
  for (const auto& c : kCases) {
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
  ASSERT_EQ(kJSONFailureText.size(), 45u);

  Group far_future = AdmGroup();
  far_future.ModifyTimestamp = TimeValue{253402300800, 0, TimeZoneKind::UTC};  // year 10000
  EXPECT_EQ(JSONReportText(std::vector<Group>{AdmGroup(), far_future}), want);
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{far_future, {JaneDoe()}}}), want);

  User far_past = JaneDoe();
  far_past.ModifyTimestamp = TimeValue{-62167219201, 0, TimeZoneKind::UTC};  // year -1
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{AdmGroup(), {JaneDoe(), far_past}}}),
            want);

  // The creation time is never written, so it cannot make the encoding fail.
  Group odd_creation = AdmGroup();
  odd_creation.CreateTimestamp = TimeValue{253402300800, 0, TimeZoneKind::UTC};
  EXPECT_EQ(JSONReportText(std::vector<Group>{odd_creation}),
            JSONReportText(std::vector<Group>{AdmGroup()}));

  const ScopedTimeZone zone("<+24>-24");
  EXPECT_EQ(JSONReportText(std::vector<GroupWithMembers>{{AdmGroup(), {MakePlaceholderUser("x")}}}),
            want);
}

// A JSON reader gets back every text and the member order of the records.
TEST(JSONReportTest, ReadsBackWithAJSONParser) {
  Group group = AdmGroup();
  group.Description =
      "\"quotes\" \\ <tags> & \r\n\b\f\x1f\x7f \xe2\x80\xa8\xe2\x80\xa9 \xe4\xb8\xad";
  group.MemberUIDs = {"a", "b"};
  User user = JaneDoe();
  user.ZelkEppn = "jdoe@example.org";
  const std::string text = JSONReportText(
      std::vector<GroupWithMembers>{{group, {user, MakePlaceholderUser("b")}}});

  const auto parsed = nlohmann::ordered_json::parse(text);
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
  EXPECT_EQ(keys, (std::vector<std::string>{"modifyTimestamp", "dn", "cn", "displayName",
                                            "zelkEppn", "mail"}));
  EXPECT_EQ(members[0]["zelkEppn"], "jdoe@example.org");
  EXPECT_EQ(members[1]["displayName"], kPlaceholderDisplayName);
}

TEST(JSONReportTest, PrintersWriteTheReportToStandardOutput) {
  const std::vector<Group> groups{AdmGroup()};
  ::testing::internal::CaptureStdout();
  JSONPrintGroups(groups);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), JSONReportText(groups));

  const std::vector<GroupWithMembers> with_members{{AdmGroup(), {JaneDoe()}}};
  ::testing::internal::CaptureStdout();
  JSONPrintGroupsWithMembers(with_members);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), JSONReportText(with_members));
}

// What a report handed out, and how much of it before Finish.
struct Output {
  std::string text;
  std::size_t bytes_before_finish = 0;
};

// Feeds `groups` into a JSONGroupsWithMembersReport as a member lookup does.
Output Streamed(const std::vector<GroupWithMembers>& groups) {
  Output out;
  JSONGroupsWithMembersReport report([&out](std::string_view piece) { out.text += piece; });
  for (const GroupWithMembers& entry : groups) {
    report.BeginGroup(entry.group, entry.Members.size());
    for (const User& member : entry.Members) report.Member(member);
    report.EndGroup();
  }
  out.bytes_before_finish = out.text.size();
  report.Finish();
  return out;
}

TEST(JSONGroupsWithMembersReportTest, WritesALargeReportAsItIsMade) {
  // About 12 MiB of report.
  User member = JaneDoe();
  member.DN.assign(1000, 'd');
  std::vector<GroupWithMembers> groups{{AdmGroup(), {}}, {AdmGroup(), {JaneDoe()}}};
  groups[0].Members.assign(12 * 1024, member);
  const Output out = Streamed(groups);
  EXPECT_EQ(out.text, JSONReportText(groups));
  EXPECT_GT(out.bytes_before_finish, out.text.size() - 128 * 1024);
}

TEST(JSONGroupsWithMembersReportTest, AnUnencodableTimeBeforeOutputGivesTheFailureText) {
  Group far_future = AdmGroup();
  far_future.ModifyTimestamp = TimeValue{253402300800, 0, TimeZoneKind::UTC};  // year 10000
  const std::vector<GroupWithMembers> groups{{AdmGroup(), {JaneDoe()}}, {far_future, {}}};
  const Output out = Streamed(groups);
  EXPECT_EQ(out.text, std::string(kJSONFailureText) + "\n");
  EXPECT_EQ(out.text, JSONReportText(groups));
}

}  // namespace
