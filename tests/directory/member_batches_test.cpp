// Tests that member lookups searching many names at once give exactly what one search per
// name gives (records, order, placeholders and the first error), and that plain names really
// share their searches, counted by the server itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "directory/filters.hpp"
#include "directory/lookups.hpp"
#include "directory/search_requests.hpp"
#include "directory/member_batches.hpp"
#include "directory/record_description.hpp"
#include "organisation.hpp"
#include "records/placeholder_user.hpp"
#include "support/directory_sessions.hpp"
#include "support/gathered_members.hpp"
#include "support/directory_settings.hpp"
#include "support/loopback_sockets.hpp"
#include "support/run_program.hpp"

namespace {

using testsupport::Gathered;

using directorytest::Describe;

// 2 entries per search
const std::string kTwoDN = std::string("cn=zelk-two,ou=services,") + kDomainComponents;
constexpr const char* kTwoPassword = "two-secret";

// tests/fixtures/member_batches.ldif, with a certificate of the test directory's CA, which
// this process trusts.
const testsupport::SlapdServer& BatchDirectory() {
  const std::string ca_dir = testsupport::TestDirectory().dir();
  static const testsupport::SlapdServer server{
      {.ldif = testsupport::FixturePath("member_batches.ldif"),
       .extra_config = testsupport::FixturePath("member_batches.conf"),
       .ca_dir = ca_dir,
       .access = testsupport::FixturePath("member_batches_access.conf")}};
  return server;
}

// A session to the batch directory, or to `port` (a proxy in front of it) when not 0.
LDAPSession Session(int port = 0, const std::string& dn = testsupport::kQueryDN,
                    const std::string& password = testsupport::kQueryPassword) {
  return OpenDirectoryConnection(directorytest::LoopbackConfig(
                                     "127.0.0.1", port != 0 ? port : BatchDirectory().port(), dn,
                                     password))
      .value();
}

Result<std::vector<DirectoryEntry>> SearchOnce(LDAPSession& session, const SearchRequest& request) {
  auto message_id = session.StartSearch(request);
  if (!message_id) return std::unexpected(message_id.error());
  return session.CollectSearch(*message_id);
}

// The record of `name` as one search of that name alone gives it, or the error text of the lookup.
Result<User> OneSearch(LDAPSession& session, const std::string& name) {
  auto accounts =
      SearchOnce(session, {kSearchBaseDN, QueryMemberInfoFilter(name), kMemberInfoAttributes});
  if (!accounts) {
    return std::unexpected(
        Error::Plain("error looking up display name for " + name + ": " + accounts.error().text));
  }
  if (accounts->empty()) return MakePlaceholderUser(name);
  User user;
  EXPECT_TRUE(user.ParseUser(accounts->front()).has_value());
  return user;
}

// The member lookup as its definition reads: the group search, then one account search per
// member name per group, each awaited before the next; the description or the error text.
std::string OneSearchPerName(LDAPSession& session, const std::string& text, bool wildcard) {
  auto filter = wildcard ? QueryGroupWildcardFilter(text) : QueryGroupMembersFilter(text);
  std::string description;
  const auto group_entries = SearchOnce(session, {kSearchBaseDN, filter, kGroupAttributes}).value();
  for (const auto& group_entry : group_entries) {
    GroupWithMembers entry;
    EXPECT_TRUE(entry.group.ParseGroup(group_entry).has_value());
    for (const std::string_view name : entry.group.MemberUIDs) {
      auto user = OneSearch(session, std::string(name));
      if (!user) return "error: " + user.error().text;
      entry.Members.push_back(*user);
    }
    description += Describe(entry);
  }
  return description;
}

std::string Batched(LDAPSession& session, const std::string& text, bool wildcard) {
  auto groups = Gathered(LDAPResolveMembers(session, text, wildcard));
  if (!groups) {
    EXPECT_TRUE(groups.error().Has(LookupErrorKind::ErrorLDAPSearchFailed)) << groups.error().text;
    return "error: " + groups.error().text;
  }
  return Describe(*groups);
}

// Search operations the server has started so far, read from its monitor; the reading itself
// is one of them.
long SearchesStarted(LDAPSession& session) {
  auto entries = SearchOnce(session, {"cn=Search,cn=Operations,cn=Monitor", "(objectClass=*)",
                                      {"monitorOpInitiated"}})
                     .value();
  return std::stol(std::string(entries.at(0).attributes.at(0).values[0]));
}

struct Lookup {
  std::string text;
  bool wildcard = false;
  std::string dn = testsupport::kQueryDN;
  std::string password = testsupport::kQueryPassword;
};

std::string Name(const Lookup& lookup) {
  return (lookup.wildcard ? "-w " : "") + lookup.text + " as " + lookup.dn;
}

TEST(MemberBatchesTest, LookupsEqualOneSearchPerName) {
  const Lookup kLookups[] = {
      {"shape-case"},   // cn in another ASCII case; two names equal but for case
      {"shape-multi"},  // several cn values, one with two spaces, one non-ASCII
      {"shape-lang"},   // cn;lang-de and a non-ASCII cn;lang-fr
      {"shape-pair"},   // two accounts with the same cn
      {"shape-odd"},    // spaces, non-ASCII letters, * ( ) and backslash in names
      {"shape-ghost"},  // names without an account
      {"shape-many"},   // several shared searches
      {"shape-alt"},    // accounts found through a subtype of cn
      {"shape-hidden"}, // an account found through a value it does not show
      {"shape", true},  // names listed by several groups
      // Two entries per search: every shared search with more fails, the names' own succeed.
      {"shape-plain", false, kTwoDN, kTwoPassword},
      {"shape-many", false, kTwoDN, kTwoPassword},
      {"shape-p", true, kTwoDN, kTwoPassword},  // shape-pair and shape-plain share ivy
      // One entry per search: the own searches of pair and twin fail; pair comes first.
      {"shape-pair", false, testsupport::kLimitedDN, testsupport::kLimitedPassword},
      // One entry per search: altboth finds alt1 and alt2 and fails, in both ways.
      {"shape-alt", false, testsupport::kLimitedDN, testsupport::kLimitedPassword},
  };
  for (const Lookup& lookup : kLookups) {
    auto session = Session(0, lookup.dn, lookup.password);
    const std::string want = OneSearchPerName(session, lookup.text, lookup.wildcard);
    EXPECT_EQ(Batched(session, lookup.text, lookup.wildcard), want) << Name(lookup);
  }
}

// The limited account fails the last lookup above, so it must show the error, not records.
TEST(MemberBatchesTest, LimitedLookupReportsTheFirstFailingName) {
  auto session = Session(0, testsupport::kLimitedDN, testsupport::kLimitedPassword);
  EXPECT_EQ(Batched(session, "shape-pair", false),
            "error: error looking up display name for pair: LDAP Result Code 4 \"Size Limit "
            "Exceeded\": ");
}

// Every member name of every group, and names the directory cannot hold in a group: not
// UTF-8, empty, control characters. Resolved with many batch shapes, each must equal one
// search per name.
TEST(MemberBatchesTest, EveryBatchShapeEqualsOneSearchPerName) {
  auto session = Session();
  std::vector<std::string> names;
  const auto groups = Gathered(LDAPResolveMembers(session, "shape", true)).value();
  for (const auto& group : groups) {
    for (const auto& name : group.group.MemberUIDs) {
      if (std::ranges::find(names, name) == names.end()) names.emplace_back(name);
    }
  }
  for (std::string odd : {"\xff\xfe", "user0\xc3", "", "tab\there", "caf\xc3\xa9"}) {
    names.insert(names.begin() + static_cast<long>(names.size() / 2), odd);
  }
  std::string want;
  for (const auto& name : names) {
    auto user = OneSearch(session, name);
    want += user ? Describe(*user) : "error: " + user.error().text;
    if (!user) break;
  }
  const std::vector<std::string_view> views(names.begin(), names.end());
  for (MemberBatchShape shape : {MemberBatchShape{1, 1}, MemberBatchShape{2, 1},
                                 MemberBatchShape{3, 2}, MemberBatchShape{7, 16},
                                 MemberBatchShape{}, MemberBatchShape{1000, 1}}) {
    auto users = ResolveMemberNames(session, views, shape);
    std::string got;
    if (users) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        got += Describe((*users)[i] ? *(*users)[i] : MakePlaceholderUser(names[i]));
      }
    } else {
      got = "error: " + users.error().text;
    }
    EXPECT_EQ(got, want)
        << shape.names << " names, window " << shape.window;
  }
}

// The number of searches the server receives for a lookup: the group search, the shared
// searches, the shared searches again of the names they showed no entry for, and one search
// per name the shared answers leave uncertain.
TEST(MemberBatchesTest, PlainNamesShareTheirSearches) {
  const auto shared = [](double names) {
    return static_cast<long>(std::ceil(names / static_cast<double>(MemberBatchShape{}.names)));
  };
  struct Case {
    std::string group;
    long searches;
  };
  const Case kCases[] = {
      // 130 plain names; the 13 without an account are confirmed absent together.
      {"shape-many", 1 + shared(130) + 1},
      {"shape-ghost", 1 + 1 + 1},
      // DAVE counts for no name asked: every name gets its own search.
      {"shape-case", 1 + 1 + 4},
      // erin's values with two spaces and an accent leave Erin Example and frank uncertain.
      {"shape-multi", 1 + 1 + 2},
      // gina's cn;lang-fr is not plain: hank and Hank Deutsch are uncertain.
      {"shape-lang", 1 + 1 + 2},
      // Two entries count for pair, two for twin.
      {"shape-pair", 1 + 1 + 2},
      // The five names that are not plain are searched alone.
      {"shape-odd", 1 + 1 + 5},
      // alt1 carries zelkAltName, which was not asked for: every name is uncertain.
      {"shape-alt", 1 + 1 + 3},
      // hidghost and hidname show no entry; searched again together they find hid1, so both
      // get searches of their own.
      {"shape-hidden", 1 + 1 + 1 + 2},
  };
  auto session = Session();
  for (const Case& c : kCases) {
    const long before = SearchesStarted(session);
    ASSERT_TRUE(LDAPResolveMembers(session, c.group, false).has_value()) << c.group;
    EXPECT_EQ(SearchesStarted(session) - before - 1, c.searches) << c.group;
  }
}

// What a member lookup tells its progress display, in order.
class RecordedProgress final : public LookupProgress {
 public:
  void MembersResolved(std::size_t done, std::size_t total) override {
    told.emplace_back(done, total);
  }
  std::vector<std::pair<std::size_t, std::size_t>> told;
};

// The progress of a member lookup counts each distinct name once, whichever way it was
// resolved (shared search, shared search again, a search of its own), starts at 0 and ends
// with every name resolved.
TEST(MemberBatchesTest, ProgressCountsEveryNameOnce) {
  const Lookup kLookups[] = {{"shape-many"}, {"shape-hidden"}, {"shape-odd"}, {"shape", true}};
  auto session = Session();
  for (const Lookup& lookup : kLookups) {
    RecordedProgress progress;
    const auto groups =
        Gathered(LDAPResolveMembers(session, lookup.text, lookup.wildcard, progress));
    ASSERT_TRUE(groups.has_value()) << Name(lookup);
    std::set<std::string> names;
    for (const auto& group : *groups) names.insert(group.group.MemberUIDs.begin(),
                                                   group.group.MemberUIDs.end());
    ASSERT_GE(progress.told.size(), 2u) << Name(lookup);
    EXPECT_EQ(progress.told.front(), std::make_pair(std::size_t{0}, names.size())) << Name(lookup);
    EXPECT_EQ(progress.told.back(), std::make_pair(names.size(), names.size())) << Name(lookup);
    for (std::size_t i = 1; i < progress.told.size(); ++i) {
      EXPECT_LE(progress.told[i - 1].first, progress.told[i].first) << Name(lookup) << " " << i;
      EXPECT_EQ(progress.told[i].second, names.size()) << Name(lookup) << " " << i;
    }
  }
}

// `members shape-alt` through the real binary: altonly is alt1's only through zelkAltName,
// and altboth is alt1's first, as one search per name finds them.
TEST(MemberBatchesTest, SubtypeMatchesThroughTheBinary) {
  testsupport::TempDir home;
  auto env = testsupport::BaseEnvironment();
  env["HOME"] = home.path();
  env.merge(testsupport::TestDirectorySettings(BatchDirectory().port()));
  const std::string alt1 =
      "      {\n"
      "        \"modifyTimestamp\": \"1700-01-01T00:00:00Z\",\n"
      "        \"dn\": \"uid=alt1,ou=people,ou=unix,ou=IDM,dc=example,dc=org\",\n"
      "        \"cn\": \"altowner\",\n"
      "        \"displayName\": \"Account alt1\",\n"
      "        \"mail\": \"alt1@example.org\"\n"
      "      }";
  const std::string json =
      "[\n"
      "  {\n"
      "    \"group\": {\n"
      "      \"modifyTimestamp\": \"1700-01-01T00:00:00Z\",\n"
      "      \"dn\": \"gidNumber=4100,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
      "      \"cn\": \"shape-alt\",\n"
      "      \"description\": \"Shape shape-alt\",\n"
      "      \"memberUid\": [\n"
      "        \"altboth\",\n"
      "        \"altonly\",\n"
      "        \"altowner\"\n"
      "      ]\n"
      "    },\n"
      "    \"members\": [\n" +
      alt1 + ",\n" + alt1 + ",\n" + alt1 + "\n" +
      "    ]\n"
      "  }\n"
      "]\n";
  const std::string time = "292.5 years ago   (1700-01-01 00:00:00 UTC)";
  const std::string row = "altowner   Account alt1   alt1@example.org   " + time + "   \n";
  const std::string table =
      "\n👥 shape-alt (Shape shape-alt) ∑:3 📅 " + time + "\n\n" +
      "Account    Displayname    E-Mail" + std::string(13, ' ') + "Last Modification" +
      std::string(29, ' ') + "\n" +
      "───────    ───────────    ──────" + std::string(13, ' ') + "─────────────────" +
      std::string(29, ' ') + "\n" + row + row + row + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  for (const Case& c :
       {Case{{"--json", "members", "shape-alt"}, testsupport::BelowConfiguredSuffix(json)},
        Case{{"members", "shape-alt"}, table}}) {
    const auto result = testsupport::RunZelk(c.args, env);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.want) << c.args[0];
  }
}

// The connection breaks while the first shared searches are outstanding: nothing more is sent,
// and the first name reports the broken connection, as its own search would have.
TEST(MemberBatchesTest, ConnectionBreakingDuringSharedSearches) {
  testsupport::CuttingProxy proxy(BatchDirectory().port());
  auto session = Session(proxy.port());
  proxy.CutOnRequest(2);  // the group search passes, the shared searches do not
  EXPECT_EQ(Batched(session, "shape-many", false),
            "error: error looking up display name for user000: unable to read LDAP response "
            "packet: Can't contact LDAP server");
}

}  // namespace
