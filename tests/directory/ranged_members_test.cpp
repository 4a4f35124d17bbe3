// Member lists that a directory sends in ranges (at most 1,500 values per answer, the rest on
// request), through the real binary against the scripted server's emulation of such a
// directory: the reports are those of a directory without the limit, and a range sequence
// that breaks ends the lookup with a line naming the broken range.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

std::string GroupDN(const std::string& cn) {
  return "cn=" + cn + ",ou=groups,ou=unix,ou=IDM,dc=example,dc=org";
}

// An emulated group of `count` names u00000 .. (sent in descending order), with `rules` such as
// broken "answers" or "endless".
json RangedGroup(const std::string& cn, int count, json rules = json::object()) {
  rules["dn"] = GroupDN(cn);
  rules["cn"] = cn;
  rules["count"] = count;
  rules["prefix"] = "u";
  return rules;
}

// A directory with `groups` that sends at most `limit` values per answer (0: no limit); the group
// search finds all of them, every account search finds nothing.
json RangedScenario(const std::vector<json>& groups, int limit = 1500) {
  Actions found;
  for (const json& group : groups) found.push_back({{"op", "ad_group"}, {"dn", group["dn"]}});
  found.push_back(Done());
  json scenario = Scenario(found);
  scenario["ad_groups"] = groups;
  scenario["max_val_range"] = limit;
  return scenario;
}

// One run and the base-object searches it sent, as "CN ATTRIBUTE" in order.
struct RangedRun {
  testsupport::ProgramResult result;
  std::vector<std::string> range_searches;
};

std::vector<RangedRun> RunRanged(const std::vector<HostileCase>& cases) {
  json scenarios = json::array();
  for (const auto& c : cases) scenarios.push_back(c.scenario);
  const testsupport::HostileServer server(json{{"connections", scenarios}});
  const testsupport::TempDir home;
  const testsupport::Environment env = HostileEnvironment(server, home.path());
  std::vector<RangedRun> runs;
  for (const auto& c : cases) runs.push_back({testsupport::RunZelk(c.args, env, "", 60), {}});
  for (const json& event : server.Events()) {
    if (event["event"] != "request" || event["op"] != "search" || event["scope"] != 0) continue;
    const std::string base = event["base"];
    std::string searched = base.substr(3, base.find(',') - 3);
    for (const auto& attribute : event["attributes"]) searched += " " + attribute.get<std::string>();
    runs[event["connection"].get<std::size_t>()].range_searches.push_back(searched);
  }
  return runs;
}

// The base-object searches that fetch the rest of `count` names of group `cn`, 1,500 at a time.
std::vector<std::string> FollowUps(const std::string& cn, int count) {
  std::vector<std::string> searches;
  for (int low = 1500; low < count; low += 1500) {
    searches.push_back(cn + " memberUid;range=" + std::to_string(low) + "-*");
  }
  return searches;
}

TEST(RangedMembersTest, ReportsEqualThoseOfADirectoryWithoutTheLimit) {
  const int kCounts[] = {1499, 1500, 1501, 40000};
  const std::vector<std::string> kArgs[] = {
      {"members", "big", "--json"}, {"members", "big"}, {"groups", "u00000", "--json"}};
  std::vector<HostileCase> cases;
  for (int count : kCounts) {
    for (const auto& args : kArgs) {
      for (int limit : {1500, 0}) cases.push_back({RangedScenario({RangedGroup("big", count)}, limit), args});
    }
  }
  const std::vector<RangedRun> runs = RunRanged(cases);
  for (std::size_t i = 0; i < runs.size(); i += 2) {
    const int count = kCounts[i / 2 / std::size(kArgs)];
    const std::string what = std::to_string(count) + " " + testing::PrintToString(cases[i].args);
    EXPECT_EQ(runs[i].result.err, "") << what;
    EXPECT_EQ(runs[i].result.status, 0) << what;
    EXPECT_EQ(runs[i].result.out, runs[i + 1].result.out) << what;
    EXPECT_EQ(runs[i].range_searches, FollowUps("big", count)) << what;
    EXPECT_EQ(runs[i + 1].range_searches, std::vector<std::string>{}) << what;
  }
  // The report holds every name once, sorted.
  for (std::size_t c = 0; c < std::size(kCounts); ++c) {
    const json report = json::parse(runs[c * 2 * std::size(kArgs)].result.out);
    const auto& names = report[0]["group"]["memberUid"];
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kCounts[c]));
    EXPECT_EQ(names.front(), "u00000");
    EXPECT_TRUE(std::ranges::is_sorted(names));
    EXPECT_TRUE(std::ranges::adjacent_find(names) == names.end());
    EXPECT_EQ(report[0]["members"].size(), names.size());
  }
}

// The rest of several groups is fetched round by round, the searches of a round outstanding
// together, and each group keeps its own names.
TEST(RangedMembersTest, WildcardLookupFetchesTheGroupsRangesTogether) {
  const std::vector<json> groups = {RangedGroup("big-a", 4501), RangedGroup("big-b", 1501),
                                    RangedGroup("big-c", 1000)};
  const std::vector<std::string> args = {"members", "-w", "big", "--json"};
  const std::vector<RangedRun> runs =
      RunRanged({{RangedScenario(groups), args}, {RangedScenario(groups, 0), args}});
  EXPECT_EQ(runs[0].result.err, "");
  EXPECT_EQ(runs[0].result.out, runs[1].result.out);
  EXPECT_EQ(runs[0].range_searches,
            (std::vector<std::string>{"big-a memberUid;range=1500-*", "big-b memberUid;range=1500-*",
                                      "big-a memberUid;range=3000-*",
                                      "big-a memberUid;range=4500-*"}));
  const json report = json::parse(runs[0].result.out);
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0]["group"]["memberUid"].size(), 4501u);
  EXPECT_EQ(report[1]["group"]["memberUid"].size(), 1501u);
  EXPECT_EQ(report[2]["group"]["memberUid"].size(), 1000u);
}

// A group entry with memberUid names under the given attribute descriptions.
json ScriptedGroup(const std::vector<std::pair<std::string, std::vector<std::string>>>& members) {
  json attrs = json::array({json::array({"objectClass", json::array({"posixGroup"})}),
                            json::array({"cn", json::array({"adm"})})});
  for (const auto& [name, values] : members) attrs.push_back(json::array({name, values}));
  return {{"op", "entry"}, {"dn", GroupDN("adm")}, {"attrs", attrs}};
}

// A whole list in one range, in any spelling, is the plain list: nothing more is asked.
TEST(RangedMembersTest, RangeFromZeroToTheEndIsTheWholeList) {
  const std::vector<std::string> names = {"carol", "alice", "bob"};
  const std::vector<std::string> args = {"members", "adm", "--json"};
  const std::vector<RangedRun> runs =
      RunRanged({{Scenario({ScriptedGroup({{"memberUid", names}}), Done()}), args},
                 {Scenario({ScriptedGroup({{"memberUid;range=0-*", names}}), Done()}), args},
                 {Scenario({ScriptedGroup({{"MEMBERUID;Range=0-*", names}}), Done()}), args}});
  ASSERT_NE(runs[0].result.out.find("\"alice\",\n        \"bob\",\n        \"carol\"\n"),
            std::string::npos)
      << runs[0].result.out;
  for (const auto& run : runs) {
    EXPECT_EQ(run.result.out, runs[0].result.out);
    EXPECT_EQ(run.result.err, "");
    EXPECT_TRUE(run.range_searches.empty());
  }
}

}  // namespace
