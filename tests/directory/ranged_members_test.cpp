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
  RecordedRuns recorded = RunCasesRecorded(cases);
  std::vector<RangedRun> runs;
  for (auto& result : recorded.results) runs.push_back({std::move(result), {}});
  for (const json& event : recorded.events) {
    if (event["event"] != "request" || event["op"] != "search" || event["scope"] != 0) continue;
    const std::string base = event["base"];
    std::string searched = base.substr(3, base.find(',') - 3);
    for (const auto& attribute : event["attributes"])
      searched += " " + attribute.get<std::string>();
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
      for (int limit : {1500, 0})
        cases.push_back({RangedScenario({RangedGroup("big", count)}, limit), args});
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
  EXPECT_EQ(
      runs[0].range_searches,
      (std::vector<std::string>{"big-a memberUid;range=1500-*", "big-b memberUid;range=1500-*",
                                "big-a memberUid;range=3000-*", "big-a memberUid;range=4500-*"}));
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

// Every way a range sequence can break ends the lookup in its usual words, with a cause that
// names the group and the broken range; nothing of the group is printed.
TEST(RangedMembersTest, BrokenRangeSequencesEndTheLookup) {
  const std::vector<std::string> names = {"carol", "alice", "bob"};
  // Group adm sends names 0-2, and the first request for the rest (from 3) gets `answer`.
  auto after_first = [&](const Actions& answer) {
    json scenario = Scenario({ScriptedGroup({{"memberUid;range=0-2", names}}), Done()});
    scenario["searches"].push_back(json(answer));
    return scenario;
  };
  auto ranged_entry = [](const std::string& description, const std::string& dn = GroupDN("adm")) {
    return json{{"op", "entry"},
                {"dn", dn},
                {"attrs", json::array({json::array({description, json::array({"dave"})})})}};
  };
  auto emulated = [](json rules) { return RangedScenario({RangedGroup("adm", 4000, rules)}); };
  struct Case {
    std::string what;
    json scenario;
    std::string cause;
  };
  const Case kCases[] = {
      {"overlap", emulated({{"answers", {{"1500", "1400-2899"}}}}),
       "memberUid range 1400-2899 does not start at 1500"},
      {"gap", emulated({{"answers", {{"1500", "1600-3099"}}}}),
       "memberUid range 1600-3099 does not start at 1500"},
      {"first range again", emulated({{"answers", {{"1500", "0-1499"}}}}),
       "memberUid range 0-1499 does not start at 1500"},
      {"earlier range again", emulated({{"answers", {{"3000", "1500-2999"}}}}),
       "memberUid range 1500-2999 does not start at 3000"},
      {"fewer values than the range names", emulated({{"answers", {{"1500", "1500-4500"}}}}),
       "memberUid range 1500-4500 holds 2500 values"},
      {"never ends", emulated({{"endless", true}}),
       "memberUid ranges do not end after 10000 answers"},
      {"first range not at 0", Scenario({ScriptedGroup({{"memberUid;range=1-3", names}}), Done()}),
       "memberUid range 1-3 does not start at 0"},
      {"range beside the plain list",
       Scenario({ScriptedGroup({{"memberUid", {"eve"}}, {"memberUid;range=0-2", names}}), Done()}),
       "memberUid comes more than once"},
      {"malformed first range",
       Scenario({ScriptedGroup({{"memberUid;range=0-2;lang-de", names}}), Done()}),
       "malformed range »memberUid;range=0-2;lang-de«"},
      {"malformed later range", after_first({ranged_entry("memberUid;range=3-x"), Done()}),
       "malformed range »memberUid;range=3-x«"},
      {"answer without a range", after_first({ranged_entry("memberUid"), Done()}),
       "the answer to memberUid;range=3-* holds no memberUid range"},
      {"answer from another entry",
       after_first({ranged_entry("memberUid;range=3-*", GroupDN("OTHER")), Done()}),
       "the answer to memberUid;range=3-* comes from »" + GroupDN("OTHER") + "«"},
      // The DN is compared as the group's entry gave it: another spelling is another entry.
      {"answer from the group's DN in other case",
       after_first({ranged_entry("memberUid;range=3-*", "CN=" + GroupDN("adm").substr(3)), Done()}),
       "the answer to memberUid;range=3-* comes from »CN=" + GroupDN("adm").substr(3) + "«"},
      {"answer without an entry", after_first({Done()}), "0 entries answer memberUid;range=3-*"},
      {"answer with two entries",
       after_first(
           {ranged_entry("memberUid;range=3-*"), ranged_entry("memberUid;range=3-*"), Done()}),
       "2 entries answer memberUid;range=3-*"},
      {"refused", after_first({Done(50)}),
       "fetching memberUid;range=3-*: LDAP Result Code 50 \"Insufficient Access Rights\": "},
      {"connection lost", after_first({Act("close_notify")}),
       std::string("fetching memberUid;range=3-*: ") + kConnectionLost},
  };
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) cases.push_back({c.scenario, {"members", "adm"}});
  cases.push_back({kCases[0].scenario, {"groups", "alice", "--json"}});
  const std::vector<RangedRun> runs = RunRanged(cases);
  const std::string kGroup = "member list of »" + GroupDN("adm") + "«: ";
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(runs[i].result.err, kMembersFailed + kGroup + kCases[i].cause + "\n")
        << kCases[i].what;
    EXPECT_EQ(runs[i].result.out, "") << kCases[i].what;
    EXPECT_EQ(runs[i].result.status, 1) << kCases[i].what;
  }
  EXPECT_EQ(runs.back().result.err, kGroupsFailed + kGroup + kCases[0].cause + "\n");
  EXPECT_EQ(runs.back().result.status, 1);
}

// Of several groups whose ranges break, the one the server sent first is reported, as if the
// groups had been completed one after another, although a later one broke in an earlier round.
TEST(RangedMembersTest, FirstBrokenGroupInServerOrderIsReported) {
  const std::vector<json> groups = {
      RangedGroup("big-a", 4500, {{"answers", {{"3000", "2900-*"}}}}),
      RangedGroup("big-b", 3000, {{"answers", {{"1500", "1400-*"}}}})};
  const std::vector<RangedRun> runs =
      RunRanged({{RangedScenario(groups), {"members", "-w", "big"}}});
  EXPECT_EQ(runs[0].result.err,
            "Error searching ZELK-LDAP for group memberships: error searching for group »big« in "
            "ZELK-LDAP: member list of »" +
                GroupDN("big-a") + "«: memberUid range 2900-* does not start at 3000\n");
  EXPECT_EQ(runs[0].result.status, 1);
}

// The first words of the fatal line of `members big`.
const std::string kBigFailed =
    "Error searching ZELK-LDAP for group memberships: error searching for group »big« in "
    "ZELK-LDAP: ";

// A directory whose ranged answers each carry 200 names of 100 KB, far more than memory holds
// in the end: every answer is 20 MB, and the group lists 2,000 answers' worth.
json HugeNamesScenario() {
  json group = RangedGroup("big", 400000);
  group["width"] = 100000;
  return RangedScenario({group}, 200);
}

// Memory that runs out while the member list is fetched ends the lookup in its usual words,
// with "Out of memory" as the cause, never with an abort. The address space is limited below
// the member names' budget, so memory runs out before the budget is reached.
TEST(RangedMembersTest, OutOfMemoryEndsTheLookupWithOneLine) {
  if (!testsupport::kMemoryFiguresHold) {
    GTEST_SKIP() << "the sanitizer build reserves terabytes of address space at start";
  }
  const testsupport::HostileServer server(HugeNamesScenario());
  const testsupport::TempDir home;
  // The shell limits its own address space, which the binary inherits when the shell
  // becomes it.
  const auto result = testsupport::RunProgram(
      "/bin/sh",
      {"-c", "ulimit -v 300000 && exec \"$0\" \"$@\"", testsupport::ZelkBinary(), "members",
       "big"},
      HostileEnvironment(server, home.path()), "", 60);
  EXPECT_EQ(result.err, kBigFailed + "Out of memory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

// What one lookup may hold of member names is bounded whatever the memory: a server that
// sends more ends the lookup, as the answer that passes the bound arrives, with a line naming
// that answer and the bound (2,684 names of 100,000 bytes pass it, in the range from 2,600).
TEST(RangedMembersTest, MemberNamesBeyondTheBudgetEndTheLookup) {
  const std::vector<RangedRun> runs =
      RunRanged({{HugeNamesScenario(), {"members", "big"}}});
  EXPECT_EQ(runs[0].result.err,
            kBigFailed + "member list of »" + GroupDN("big") +
                "«: fetching memberUid;range=2600-*: the lookup's member names exceed the limit "
                "of 256 MiB\n");
  EXPECT_EQ(runs[0].result.out, "");
  EXPECT_EQ(runs[0].result.status, 1);
}

}  // namespace
