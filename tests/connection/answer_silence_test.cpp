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

// Bytes that keep coming, each well within the bound, never end the wait, however long the
// answers take as a whole: here each answer takes longer than the bound.
TEST(HostileSilenceTest, SlowDripWithinTheBoundSucceeds) {
  auto dripped = [](json action) {
    action["drip_ms"] = 250;
    return action;
  };
  json scenario = Scenario({GroupEntry("adm", {"bob"}), Done()},
                           {AccountEntry("bob", "Bob"), dripped(Done())});
  scenario["bind"] = json(Actions{dripped(Done())});
  const HostileRun run = RunScenario(scenario, {"members", "adm", "--json"}, 60,
                                     testsupport::ShortSilenceZelkBinary());
  EXPECT_EQ(run.result.out, kAdmWithBobJSON);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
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
