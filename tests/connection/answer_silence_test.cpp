// How long the binary waits for a server that stops talking once connected: a test build whose
// silence bound is 2 seconds against a scripted server, and the shipped one against the full
// 120 seconds in the slow tier.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

constexpr const char* kSilence =
    "LDAP Result Code 85 \"LDAP timeout while waiting for a response from the server\": "
    "no answer from the server for ";

// A search entry for message 2 (the first search) that claims 256 bytes and stops after 6.
json HalfMessage() { return {{"op", "raw"}, {"hex", "308201000201026482"}}; }

// `action` with its bytes sent `bytes` at a time, `ms` apart.
json Dripped(json action, int ms, int bytes = 1) {
  action["drip_ms"] = ms;
  action["drip_bytes"] = bytes;
  return action;
}

// Final answers for message 99, which no request has, every 0.6 seconds for 12 seconds.
Actions StrayAnswers() {
  json stray = Done();
  stray["id"] = 99;
  Actions actions;
  for (int i = 0; i < 20; ++i) {
    actions.push_back(stray);
    actions.push_back({{"op", "sleep"}, {"ms", 600}});
  }
  actions.push_back(Act("stall"));
  return actions;
}

// `action` every second for 12 seconds, then the search's success.
Actions EverySecond(const json& action) {
  Actions actions;
  for (int i = 0; i < 12; ++i) {
    actions.push_back(action);
    actions.push_back({{"op", "sleep"}, {"ms", 1000}});
  }
  actions.push_back(Done());
  return actions;
}

// A search reference of about 2 KB, which the client does not follow.
json LongReference() {
  return {{"op", "reference"}, {"urls", {"ldap://127.0.0.1/" + std::string(2000, 'r')}}};
}

// An intermediate response with a value of 2,000 bytes, which the client does not use.
json LongIntermediateResponse() {
  std::string hex = "798207d4818207d0";
  for (int i = 0; i < 2000; ++i) hex += "78";
  return {{"op", "message"}, {"hex", hex}};
}

TEST(HostileSilenceTest, SilentServerEndsTheWaitAtTheBound) {
  struct Case {
    std::string name;
    json scenario;
    std::string prefix;
  };
  const Case kCases[] = {
      {"bind never answered", BindScenario({Act("stall")}), kBindFailed},
      {"stall after the bind", Scenario({Act("stall")}), kGroupsFailed},
      {"stall after one entry", Scenario({GroupEntry("adm", {"bob"}), Act("stall")}),
       kGroupsFailed},
      {"stall inside a message", Scenario({HalfMessage(), Act("stall")}), kGroupsFailed},
      // Bytes keep coming, but none of them answers the search, or too few to be an answer.
      {"answers for no request", Scenario(StrayAnswers()), kGroupsFailed},
      {"answer dribbled a byte at a time", Scenario({Dripped(GroupEntry("adm", {"bob"}), 600)}),
       kGroupsFailed},
      // What the client drops is no answer, however much of it comes.
      {"a reference every second", Scenario(EverySecond(LongReference())), kGroupsFailed},
      {"an intermediate response every second", Scenario(EverySecond(LongIntermediateResponse())),
       kGroupsFailed},
      {"bind answer dribbled", BindScenario({Dripped(Done(), 600)}), kBindFailed},
  };
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) cases.push_back({c.scenario, {"groups", "alice"}});
  const std::vector<HostileRun> runs =
      RunCases(cases, 20, testsupport::ShortSilenceZelkBinary());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].result.err, kCases[i].prefix + std::string(kSilence) + "2 seconds\n")
        << kCases[i].name;
    EXPECT_EQ(runs[i].result.out, "") << kCases[i].name;
    EXPECT_EQ(runs[i].result.status, 1) << kCases[i].name;
  }
}

// An answer that keeps coming at more than 1 KiB per bound never ends the wait, however long it
// takes as a whole: here the group's entry, padded with an attribute nobody reads, takes about
// 3 seconds at 1,000 bytes a second, longer than the bound of 2 seconds.
TEST(HostileSilenceTest, SlowAnswerAboveTheProgressThresholdSucceeds) {
  json group = GroupEntry("adm", {"bob"});
  group["attrs"].push_back(json::array({"info", json::array({std::string(3000, 'x')})}));
  json scenario =
      Scenario({Dripped(group, 100, 100), Dripped(Done(), 100, 100)},
               {Dripped(AccountEntry("bob", "Bob"), 100, 100), Dripped(Done(), 100, 100)});
  scenario["bind"] = json(Actions{Dripped(Done(), 100, 100)});
  const HostileRun run = RunScenario(scenario, {"members", "adm", "--json"}, 60,
                                     testsupport::ShortSilenceZelkBinary());
  EXPECT_EQ(run.result.out, kAdmWithBobJSON);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
}

// A server that answers the group search with many long member names and then stops reading
// leaves the account searches unsent: the write that moves nothing for the bound ends the run,
// and the searches still outstanding are abandoned without waiting again. 3,200 names of 2,000
// bytes fill the first 32 shared searches with about 6.4 MB, more than both sockets buffer.
TEST(HostileSilenceTest, ServerThatStopsReadingEndsTheSendAtTheBound) {
  json group = GroupEntry("adm", {});
  group["attrs"][2][1] = {{"numbered", "m"}, {"count", 3200}, {"width", 2000}};
  const std::string first_name = "m0" + std::string(1998, 'x');
  json scenario = Scenario({group, Done(), {{"op", "sleep"}, {"ms", 6000}}});
  const HostileRun run = RunScenario(scenario, {"members", "adm"}, 20,
                                     testsupport::ShortSilenceZelkBinary());
  EXPECT_EQ(run.result.err,
            std::string("Error searching ZELK-LDAP for group memberships: error looking up "
                        "display name for ") +
                first_name +
                ": LDAP Result Code 85 \"LDAP timeout while waiting for a response from the "
                "server\": nothing could be sent to the server for 2 seconds\n");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
}

// The client's own time limit for a result (TIMEOUT in its configuration, LDAPTIMEOUT in the
// environment) still ends the wait, with the client's words, when it is the shorter one.
TEST(HostileSilenceTest, ClientTimeLimitStillApplies) {
  const testsupport::HostileServer server(BindScenario({Act("stall")}));
  const testsupport::TempDir home;
  testsupport::Environment env = HostileEnvironment(server, home.path());
  env["LDAPTIMEOUT"] = "1";
  const auto result = testsupport::RunZelk({"groups", "alice"}, env, "", 20);
  EXPECT_EQ(result.err, std::string(kBindFailed) +
                            "LDAP Result Code 85 \"LDAP timeout while waiting for a response "
                            "from the server\": Timed out\n");
  EXPECT_EQ(result.status, 1);
}

// Takes the full 120 seconds; ZELK_SKIP_SLOW=1 skips it on a developer's machine, CI runs it.
TEST(SlowSilenceTest, SilentServerIsCutAtTheStandardBound) {
  if (const char* skip = std::getenv("ZELK_SKIP_SLOW"); skip != nullptr && std::string(skip) == "1") {
    GTEST_SKIP() << "ZELK_SKIP_SLOW=1";
  }
  json scenario = Scenario({Act("stall")});
  scenario["lifetime"] = 200;  // the server outlives the bound
  const HostileRun run = RunScenario(scenario, {"groups", "alice"}, 200);
  EXPECT_EQ(run.result.err, kGroupsFailed + std::string(kSilence) + "120 seconds\n");
  EXPECT_EQ(run.result.status, 1);
}

}  // namespace
