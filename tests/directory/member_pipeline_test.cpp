// Tests that member lookups with overlapping account searches give exactly what searching one
// name after another gives: the same records in the same order, and the same first error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/search_pipeline.hpp"
#include "directory/filters.hpp"
#include "directory/lookups.hpp"
#include "directory/search_requests.hpp"
#include "directory/record_description.hpp"
#include "organisation.hpp"
#include "records/placeholder_user.hpp"
#include "support/directory_sessions.hpp"
#include "support/gathered_members.hpp"
#include "support/loopback_sockets.hpp"

namespace {

using testsupport::Gathered;

using directorytest::Describe;
using directorytest::QuerySession;
using Names = std::vector<std::string>;

// The member names of the group midway, in ascending order. dup and twin have two accounts
// each, so the limited service account (one entry per search) fails on both; ghost and zed
// have none.
const Names kMidwayNames = {"carol", "dup", "ghost", "twin", "zed"};

const std::string kSizeLimit = "LDAP Result Code 4 \"Size Limit Exceeded\": ";

std::vector<DirectoryEntry> FoundEntries(LDAPSession& session, const SearchRequest& request) {
  return session.CollectSearch(session.StartSearch(request).value()).value();
}

// The member lookup as its definition reads: one search at a time, each awaited before the
// next is sent.
std::vector<GroupWithMembers> SequentialWildcardMembers(LDAPSession& session,
                                                        const std::string& text) {
  std::vector<GroupWithMembers> result;
  for (const auto& group_entry :
       FoundEntries(session, {kSearchBaseDN, QueryGroupWildcardFilter(text), kGroupAttributes})) {
    GroupWithMembers entry;
    EXPECT_TRUE(entry.group.ParseGroup(group_entry).has_value());
    for (const auto& name : entry.group.MemberUIDs) {
      auto accounts = FoundEntries(
          session, {kSearchBaseDN, QueryMemberInfoFilter(name), kMemberInfoAttributes});
      if (accounts.empty()) {
        entry.Members.push_back(MakePlaceholderUser(name));
        continue;
      }
      User user;
      EXPECT_TRUE(user.ParseUser(accounts.front()).has_value());
      entry.Members.push_back(std::move(user));
    }
    result.push_back(std::move(entry));
  }
  return result;
}

// The names of the accounts found per search, "-" for none, or the error of the search.
std::vector<std::string> Answers(LDAPSession& session, const Names& names, std::size_t window) {
  SearchPipeline pipeline(session, names.size(), window, [&names](std::size_t i) {
    return SearchRequest{kSearchBaseDN, QueryMemberInfoFilter(names[i]), kMemberInfoAttributes};
  });
  std::vector<std::string> answers;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto entries = pipeline.Next();
    if (!entries) {
      answers.push_back("error: " + entries.error().text);
      break;
    }
    std::string found = "-";
    for (const auto& entry : *entries) found += entry.dn.substr(0, entry.dn.find(',')) + " ";
    answers.push_back(found);
  }
  return answers;
}

// Groups adm-x, adm, empty and midway: shared names, an empty group and placeholders.
TEST(MemberPipelineTest, EqualsTheSequentialLookup) {
  auto session = QuerySession();
  auto want = SequentialWildcardMembers(session, "m");
  ASSERT_EQ(want.size(), 4u);
  auto got = Gathered(LDAPResolveMembers(session, "m", true));
  ASSERT_TRUE(got.has_value()) << got.error().text;
  EXPECT_EQ(Describe(*got), Describe(want));
  for (const auto& entry : *got) {
    EXPECT_EQ(entry.Members.capacity(), entry.group.MemberUIDs.size()) << entry.group.CN;
  }
}

// Windows smaller than the number of searches send further searches as answers come in.
TEST(SearchPipelineTest, AnswersKeepRequestOrderForEveryWindow) {
  const std::vector<std::string> kWant = {
      "-uid=carol ", "-uid=dup1 uid=dup2 ", "-", "-uid=twin1 uid=twin2 ", "-"};
  auto session = QuerySession();
  for (std::size_t window : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                             kMemberSearchWindow}) {
    EXPECT_EQ(Answers(session, kMidwayNames, window), kWant) << window;
  }
}

// dup and twin both fail; dup comes first in name order, whatever arrives first.
TEST(SearchPipelineTest, FirstFailureInRequestOrderEndsTheAnswers) {
  const std::vector<std::string> kWant = {"-uid=carol ", "error: " + kSizeLimit};
  auto session = QuerySession(testsupport::kLimitedDN, testsupport::kLimitedPassword);
  for (std::size_t window : {std::size_t{1}, std::size_t{2}, kMemberSearchWindow}) {
    EXPECT_EQ(Answers(session, kMidwayNames, window), kWant) << window;
  }
}

TEST(MemberPipelineTest, FirstFailingAccountSearchFailsTheLookup) {
  auto session = QuerySession(testsupport::kLimitedDN, testsupport::kLimitedPassword);
  auto groups = Gathered(LDAPResolveMembers(session, "midway", false));
  ASSERT_FALSE(groups.has_value());
  EXPECT_EQ(groups.error().text, "error looking up display name for dup: " + kSizeLimit);
  EXPECT_TRUE(groups.error().Has(LookupErrorKind::ErrorLDAPSearchFailed));

  // The searches abandoned after the failure leave nothing behind on the connection.
  auto next = Gathered(LDAPResolveMembers(session, "adm-x", false));
  ASSERT_TRUE(next.has_value()) << next.error().text;
  ASSERT_EQ(next->size(), 1u);
  Names found;
  for (const auto& user : (*next)[0].Members) found.push_back(user.DisplayName);
  EXPECT_EQ(found, (Names{"Alice Adams", "Bob Brown", std::string(kPlaceholderDisplayName)}));
}

// The proxy drops the first account search and closes both sides: the searches sent after it
// may or may not get out, but the first name is the one reported, with the read error.
TEST(MemberPipelineTest, ConnectionBreakingAfterTheGroupSearch) {
  testsupport::CuttingProxy proxy(testsupport::TestDirectory().port());
  auto session =
      OpenDirectoryConnection(directorytest::LoopbackConfig("127.0.0.1", proxy.port())).value();
  proxy.CutOnRequest(2);  // the group search passes, the first account search does not
  auto groups = Gathered(LDAPResolveMembers(session, "midway", false));
  ASSERT_FALSE(groups.has_value());
  EXPECT_EQ(groups.error().text,
            "error looking up display name for carol: unable to read LDAP response packet: "
            "Can't contact LDAP server");
  EXPECT_TRUE(groups.error().Has(LookupErrorKind::ErrorLDAPSearchFailed));
}

}  // namespace
