// Tests the group and member lookups against the test directory.
#include "directory/lookups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/placeholder_user.hpp"
#include "support/directory_sessions.hpp"
#include "support/gathered_members.hpp"
#include "support/loopback_sockets.hpp"
#include "support/slapd_server.hpp"

namespace {

using testsupport::Gathered;

using directorytest::QuerySession;
using Names = std::vector<std::string>;

// 19783 whole days of 86400 seconds since 1970 plus 43200 seconds for noon; a lookup that read the
// timestamp in local time would miss this value.
constexpr std::int64_t kFixtureModified = 1709294400;  // 2024-03-01T12:00:00Z

// Keeps the order and any duplicates of the records, so comparing the result checks order and
// count as well as names. GroupWithMembers holds its name one level down, in group; if constexpr
// discards the other branch, so each record type needs only the member its own branch reads.
template <typename T>
Names CNs(const std::vector<T>& records) {
  Names names;
  for (const auto& record : records) {
    if constexpr (std::is_same_v<T, GroupWithMembers>) {
      names.push_back(record.group.CN);
    } else {
      names.push_back(record.CN);
    }
  }
  return names;
}

TEST(LDAPGetGroupsTest, SortsGroupsByByteOrderAndFillsThem) {
  auto session = QuerySession();
  auto groups = LDAPGetGroups(session, "alice");
  ASSERT_TRUE(groups.has_value()) << groups.error().text;
  // Bytes decide: Z (0x5A) comes before a (0x61), adm before the longer adm-x, and adm-x before
  // alpha because d is less than l. A sort that ignores case would put Zeta last.
  EXPECT_EQ(CNs(*groups), (Names{"Zeta", "adm", "adm-x", "alpha"}));
  // Index 1 relies on the order just checked.
  const Group& adm = (*groups)[1];
  EXPECT_EQ(adm.DN, testsupport::BelowConfiguredSuffix(
                        "gidNumber=2004,ou=groups,ou=unix,ou=IDM,dc=example,dc=org"));
  EXPECT_EQ(adm.Description, "Administrators <&> operators");
  EXPECT_EQ(adm.MemberUIDs, (TextList{"alice", "carol"}));
  EXPECT_EQ(adm.ObjectClass, (Names{"posixGroup"}));
  ASSERT_TRUE(adm.ModifyTimestamp.has_value());
  EXPECT_EQ(adm.ModifyTimestamp->unix_seconds, kFixtureModified);
}

TEST(LDAPGetGroupsTest, AccountWithoutGroupsFindsNothing) {
  auto session = QuerySession();
  auto groups = LDAPGetGroups(session, "nobody");
  // An empty result is reported as an error with a kind of its own, not as an empty list, so
  // callers can tell it from a failed search.
  ASSERT_FALSE(groups.has_value());
  EXPECT_EQ(groups.error().text, "no results found for »nobody«");
  EXPECT_TRUE(groups.error().Has(LookupErrorKind::ErrorNoLDAPSearchResults));
}

// Names holding filter syntax match only themselves; with broken escaping each of them would
// match other groups (or every group), or make the filter invalid.
TEST(LookupEscapingTest, NamesWithFilterSyntaxMatchLiterally) {
  struct Case {
    std::string text;
    bool wildcard;
    Names want;
  };
  // In a filter, \2a is the escape for an asterisk, so esc\2a passed on unescaped would find the
  // group esc* instead. The last three cases search for a part of the name: (q has to be found
  // inside p(q).
  const Case kCases[] = {
      {"a*b", false, {"a*b"}},
      {"*)(cn=*", false, {"*)(cn=*"}},
      {"esc\\2a", false, {"esc\\2a"}},
      {"p(q)", false, {"p(q)"}},
      {"grüne", false, {"grüne"}},
      {"*", true, {"a*b", "*)(cn=*", "esc*"}},
      {"(q", true, {"p(q)"}},
      {"\\", true, {"esc\\2a"}},
  };
  auto session = QuerySession();
  for (const auto& c : kCases) {
    auto groups = Gathered(LDAPResolveMembers(session, c.text, c.wildcard));
    ASSERT_TRUE(groups.has_value()) << c.text << ": " << groups.error().text;
    EXPECT_EQ(CNs(*groups), c.want) << c.text;
  }
  // The member name goes into a filter too: x*y has to match the listed name itself, not serve as
  // a pattern for names that start with x and end with y.
  auto by_member = LDAPGetGroups(session, "x*y");
  ASSERT_TRUE(by_member.has_value());
  EXPECT_EQ(CNs(*by_member), (Names{"a*b"}));
}

TEST(LDAPResolveMembersTest, WildcardKeepsServerOrderAndResolvesEveryMember) {
  auto session = QuerySession();
  auto groups = Gathered(LDAPResolveMembers(session, "adm", true));
  ASSERT_TRUE(groups.has_value()) << groups.error().text;
  // The reverse of the byte order LDAPGetGroups gives: this lookup leaves the groups as the server
  // sent them. The indexes below depend on it.
  ASSERT_EQ(CNs(*groups), (Names{"adm-x", "adm"}));

  const auto& extended = (*groups)[0];
  // ghost has no account but keeps its place in the member list, so one missing account neither
  // shortens the list nor fails the lookup.
  EXPECT_EQ(CNs(extended.Members), (Names{"alice", "bob", "ghost"}));
  const User& alice = extended.Members[0];
  EXPECT_EQ(alice.DN, testsupport::BelowConfiguredSuffix(
                          "uid=alice,ou=people,ou=unix,ou=IDM,dc=example,dc=org"));
  EXPECT_EQ(alice.DisplayName, "Alice Adams");
  EXPECT_EQ(alice.EMail, "alice@example.org");
  EXPECT_EQ(alice.ZelkEppn, "");  // not asked for by the account search
  EXPECT_EQ(alice.ObjectClass, (Names{"inetOrgPerson", "posixAccount", "zelkAccount"}));

  const User& ghost = extended.Members[2];
  // The placeholder is recognised by this object class. It carries the bare name as its DN, and
  // both timestamps are set to the epoch value rather than left empty.
  EXPECT_EQ(ghost.ObjectClass, (Names{"nonExistingAccount"}));
  EXPECT_EQ(ghost.DN, "ghost");
  EXPECT_EQ(ghost.DisplayName, "👻 Non-Existing Account");
  EXPECT_EQ(ghost.ModifyTimestamp, UnixEpochValue());
  EXPECT_EQ(ghost.CreateTimestamp, UnixEpochValue());

  // A member of both groups is looked up for each of them.
  EXPECT_EQ(CNs((*groups)[1].Members), (Names{"alice", "carol"}));
  EXPECT_EQ((*groups)[1].Members[0].DisplayName, "Alice Adams");
}

TEST(LDAPResolveMembersTest, EmptyGroupsAndSharedNames) {
  auto session = QuerySession();
  auto empty = Gathered(LDAPResolveMembers(session, "empty", false));
  ASSERT_TRUE(empty.has_value()) << empty.error().text;
  // A group without members is still a result; only a search that finds no group gives the error.
  ASSERT_EQ(empty->size(), 1u);
  EXPECT_TRUE((*empty)[0].Members.empty());
  EXPECT_EQ((*empty)[0].group.Description, "Nobody here");

  // Two accounts share the name dup: the first entry the server sends wins.
  auto dups = Gathered(LDAPResolveMembers(session, "dups", false));
  ASSERT_TRUE(dups.has_value()) << dups.error().text;
  // One listed name gives one record, even though two accounts match it.
  ASSERT_EQ((*dups)[0].Members.size(), 1u);
  EXPECT_EQ((*dups)[0].Members[0].DisplayName, "Dup One");
  EXPECT_EQ((*dups)[0].Members[0].DN, testsupport::BelowConfiguredSuffix(
                                          "uid=dup1,ou=people,ou=unix,ou=IDM,dc=example,dc=org"));

  auto jurgen = Gathered(LDAPResolveMembers(session, "grüne", false));
  ASSERT_TRUE(jurgen.has_value()) << jurgen.error().text;
  EXPECT_EQ((*jurgen)[0].Members[0].DisplayName, "Jürgen Jäger");
}

TEST(LDAPResolveMembersTest, NoResultsSuggestsWildcardEitherWay) {
  auto session = QuerySession();
  // The hint is the same in both modes, even when the wildcard search is what found nothing.
  for (bool wildcard : {false, true}) {
    auto groups = Gathered(LDAPResolveMembers(session, "nothing-like-this", wildcard));
    ASSERT_FALSE(groups.has_value());
    EXPECT_EQ(groups.error().text,
              "no results found for »nothing-like-this«. Maybe try searching with the "
              "--wildcard/-w flag?");
    EXPECT_TRUE(groups.error().Has(LookupErrorKind::ErrorNoLDAPSearchResults));
  }
}

// The limited account may read one entry per search; the server then ends with code 4.
TEST(LookupFailureTest, SizeLimitFailsTheSearchAfterEntriesArrived) {
  struct Case {
    std::string text;
    bool members;
    std::string want;
  };
  // Each case passes the limit of one entry at a different step. alice is in four groups, and adm
  // as a wildcard finds two groups, so both fail in the group search. dups finds a single group
  // and fails later, when the account search for dup matches two entries.
  const Case kCases[] = {
      {"alice", false,
       "error searching for groups in ZELK-LDAP with query »alice«: LDAP Result Code 4 \"Size "
       "Limit Exceeded\": "},
      {"adm", true,
       "error searching for group »adm« in ZELK-LDAP: LDAP Result Code 4 \"Size Limit "
       "Exceeded\": "},
      {"dups", true,
       "error looking up display name for dup: LDAP Result Code 4 \"Size Limit Exceeded\": "},
  };
  // All cases share this session, so a search that ends with code 4 has to leave the connection
  // usable for the next one.
  auto session = QuerySession(testsupport::kLimitedDN, testsupport::kLimitedPassword);
  for (const auto& c : kCases) {
    // The wildcard is switched on for adm alone, since its exact name would find just one group.
    // error() may be read only from a failed lookup, so every case added here must exceed the
    // limit.
    Error error = c.members ? LDAPResolveMembers(session, c.text, c.text == "adm").error()
                            : LDAPGetGroups(session, c.text).error();
    EXPECT_EQ(error.text, c.want);
    EXPECT_TRUE(error.Has(LookupErrorKind::ErrorLDAPSearchFailed));
  }
}

TEST(LookupFailureTest, ConnectionBreakingWhileSearchWaits) {
  testsupport::CuttingProxy proxy(testsupport::TestDirectory().port());
  auto session = OpenDirectoryConnection(
                     directorytest::LoopbackConfig("127.0.0.1", proxy.port()))
                     .value();
  // Armed only after the session is open; set earlier, the cut would hit the requests that open
  // the connection and value() would have no session to give.
  proxy.CutOnNextRequest();
  auto groups = LDAPGetGroups(session, "alice");
  ASSERT_FALSE(groups.has_value());
  // Here the request went out and reading its answer fails, hence the text about the response
  // packet; the later request on the same session reports code 200 instead.
  EXPECT_EQ(groups.error().text,
            "error searching for groups in ZELK-LDAP with query »alice«: unable to read LDAP "
            "response packet: Can't contact LDAP server");
  EXPECT_TRUE(groups.error().Has(LookupErrorKind::ErrorLDAPSearchFailed));

  // A later request on the broken connection is an error too, not the end of the process.
  auto again = LDAPGetGroups(session, "alice");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().text,
            "error searching for groups in ZELK-LDAP with query »alice«: LDAP Result Code 200 "
            "\"Network Error\": Can't contact LDAP server");
}

}  // namespace
