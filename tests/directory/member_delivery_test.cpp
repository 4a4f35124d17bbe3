// Tests that member records reach the sink in group and member order whatever the slice of
// names resolved at a time, also when groups share names and a group lists a name twice.
#include "directory/member_delivery.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directory/record_description.hpp"
#include "support/directory_sessions.hpp"
#include "support/gathered_members.hpp"

namespace {

using directorytest::Describe;
using directorytest::QuerySession;

Group GroupOf(std::string cn, TextList names) {
  Group group;
  group.CN = std::move(cn);
  group.MemberUIDs = std::move(names);
  return group;
}

// Counts the progress reports and keeps the last.
struct Seen final : LookupProgress {
  void MembersResolved(std::size_t d, std::size_t t) override {
    EXPECT_GE(d, done) << "progress went back";
    done = d;
    total = t;
  }
  std::size_t done = 0;
  std::size_t total = 0;
};

std::vector<GroupWithMembers> Delivered(const std::vector<Group>& groups, std::size_t slice,
                                        Seen& seen) {
  auto session = QuerySession();
  testsupport::GroupsWithMembersList list;
  auto resolved = ResolveGroupMembers(session, groups, seen, slice);
  EXPECT_TRUE(resolved.has_value()) << resolved.error().text;
  if (resolved) resolved->Deliver(list);
  return list.Take();
}

std::string Described(const std::vector<GroupWithMembers>& groups) {
  std::string text;
  for (const GroupWithMembers& entry : groups) text += Describe(entry);
  return text;
}

std::vector<std::string> MemberCNs(const GroupWithMembers& entry) {
  std::vector<std::string> names;
  for (const User& user : entry.Members) names.push_back(user.CN);
  return names;
}

TEST(ResolveGroupMembersTest, SlicesGiveTheRecordsOfOneWholePass) {
  // alice in the first and third group, carol twice in the second, ghost without an account.
  const std::vector<Group> groups = {
      GroupOf("one", {"alice", "bob", "ghost"}),
      GroupOf("two", {"carol", "carol", "dup"}),
      GroupOf("empty", {}),
      GroupOf("three", {"alice", "zz-none", "bob"}),
  };
  Seen whole_seen;
  const auto whole = Delivered(groups, kResolvedSliceNames, whole_seen);
  ASSERT_EQ(whole.size(), 4u);
  EXPECT_EQ(MemberCNs(whole[0]), (std::vector<std::string>{"alice", "bob", "ghost"}));
  EXPECT_EQ(MemberCNs(whole[1]), (std::vector<std::string>{"carol", "carol", "dup"}));
  EXPECT_TRUE(whole[2].Members.empty());
  EXPECT_EQ(MemberCNs(whole[3]), (std::vector<std::string>{"alice", "zz-none", "bob"}));
  EXPECT_EQ(whole[0].Members[2].DisplayName, "\U0001F47B Non-Existing Account");
  EXPECT_EQ(whole_seen.done, 6u);
  EXPECT_EQ(whole_seen.total, 6u);
  for (const std::size_t slice : {1u, 2u, 4u}) {
    Seen seen;
    EXPECT_EQ(Described(Delivered(groups, slice, seen)), Described(whole)) << slice;
    EXPECT_EQ(seen.done, 6u) << slice;
    EXPECT_EQ(seen.total, 6u) << slice;
  }
}

// What a report checks before its first byte: the groups, the accounts found and one
// placeholder standing for every name without an account.
TEST(ResolveGroupMembersTest, AllRecordsAsksAboutEachDistinctRecordOnce) {
  auto session = QuerySession();
  const std::vector<Group> groups = {
      GroupOf("one", {"alice", "bob", "ghost"}),
      GroupOf("two", {"alice", "zz-none"}),
  };
  const auto resolved = ResolveGroupMembers(session, groups);
  ASSERT_TRUE(resolved.has_value()) << resolved.error().text;
  std::vector<std::string> asked;
  const auto ask = [&asked](const BasicLDAPAttributes& record) {
    asked.push_back(record.CN);
    return true;
  };
  EXPECT_TRUE(resolved->AllRecords(ask));
  EXPECT_EQ(asked, (std::vector<std::string>{"one", "two", "alice", "bob", "ghost"}));

  // The first record refused ends the check.
  asked.clear();
  EXPECT_FALSE(resolved->AllRecords([&asked](const BasicLDAPAttributes& record) {
    asked.push_back(record.CN);
    return record.CN != "ghost";
  }));
  EXPECT_EQ(asked, (std::vector<std::string>{"one", "two", "alice", "bob", "ghost"}));
  asked.clear();
  EXPECT_FALSE(resolved->AllRecords([&asked](const BasicLDAPAttributes& record) {
    asked.push_back(record.CN);
    return record.CN != "two";
  }));
  EXPECT_EQ(asked, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
