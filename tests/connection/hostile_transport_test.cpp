// How the binary copes with the transport of a scripted server: lengths that claim gigabytes, a
// slow drip of bytes, answers that never come, and what it leaves on the connection at exit.
#include <gtest/gtest.h>

#include <future>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

// Far below any claimed length and far above what a run needs, with or without sanitizers.
constexpr long kMaxRssKib = 128 * 1024;

json Oversized(unsigned long long length) { return {{"op", "oversized"}, {"length", length}}; }

// An answer that claims more than the largest real answer is refused as soon as its length
// arrives, with the length it claimed, also when the server then stalls instead of closing.
// A length written in more than 4 bytes the client refuses by itself before it is complete, as
// a broken connection.
TEST(HostileTransportTest, ClaimedLengthsAreNotAllocated) {
  const std::string kTooLarge = "unable to read LDAP response packet: the server's answer of ";
  struct Case {
    unsigned long long length;
    std::string cause;
  };
  const Case kCases[] = {
      {268435457ULL, kTooLarge + "268435457 bytes is larger than the 256 MiB limit"},
      {0x7ffffff0ULL, kTooLarge + "2147483632 bytes is larger than the 256 MiB limit"},
      {0xffffffffULL, kTooLarge + "4294967295 bytes is larger than the 256 MiB limit"},
      {0x7fffffffffffffffULL, kConnectionLost},
      {0xffffffffffffffffULL, kConnectionLost},
  };
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) {
    cases.push_back({BindScenario({Oversized(c.length), Act("close_notify")}), {"groups", "alice"}});
    cases.push_back({Scenario({GroupEntry("adm", {"bob"}), Oversized(c.length), Act("stall")}),
                     {"groups", "alice"}});
  }
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Case& c = kCases[i / 2];
    const std::string label = std::to_string(c.length) + (i % 2 == 0 ? " bind" : " search");
    const std::string prefix = i % 2 == 0 ? kBindFailed : kGroupsFailed;
    EXPECT_EQ(runs[i].result.err, prefix + c.cause + "\n") << label;
    EXPECT_EQ(runs[i].result.out, "") << label;
    EXPECT_EQ(runs[i].result.status, 1) << label;
    if (testsupport::kMemoryFiguresHold) {
      EXPECT_LT(runs[i].result.max_rss_kib, kMaxRssKib) << label;
    }
  }
}

// An answer of exactly the limit is accepted: the tool waits for its bytes, here until the
// silence bound of the test build ends the wait, and still reserves nothing it has not got.
TEST(HostileTransportTest, ClaimOfExactlyTheLimitIsAwaited) {
  const HostileRun run =
      RunScenario(Scenario({Oversized(256ULL * 1024 * 1024), Act("stall")}), {"groups", "alice"},
                  20, testsupport::ShortSilenceZelkBinary());
  EXPECT_EQ(run.result.err,
            std::string(kGroupsFailed) +
                "LDAP Result Code 85 \"LDAP timeout while waiting for a response from the "
                "server\": no answer from the server for 2 seconds\n");
  EXPECT_EQ(run.result.status, 1);
  if (testsupport::kMemoryFiguresHold) {
    EXPECT_LT(run.result.max_rss_kib, kMaxRssKib);
  }
}

// Memory the client cannot get for an answer is named as such, not as a lost connection: the
// answer claims 250 MB, below the answer limit, in an address space of 200 MB. The run's other
// memory fits that space, so only the answer's buffer fails.
TEST(HostileTransportTest, ClientOutOfMemoryIsNamed) {
  if (!testsupport::kMemoryFiguresHold) {
    GTEST_SKIP() << "the sanitizer build reserves terabytes of address space at start";
  }
  struct Case {
    std::string name;
    json scenario;
    std::string prefix;
  };
  const Case kCases[] = {
      {"bind answer", BindScenario({Oversized(250000000), Act("stall")}), kBindFailed},
      {"search answer", Scenario({Oversized(250000000), Act("stall")}), kGroupsFailed},
  };
  for (const auto& c : kCases) {
    const testsupport::HostileServer server(c.scenario);
    const testsupport::TempDir home;
    // The shell limits its own address space, which the binary inherits when the shell
    // becomes it.
    const auto result = testsupport::RunProgram(
        "/bin/sh",
        {"-c", "ulimit -v 200000 && exec \"$0\" \"$@\"", testsupport::ShortSilenceZelkBinary(),
         "groups", "alice"},
        HostileEnvironment(server, home.path()), "", 30);
    EXPECT_EQ(result.err, c.prefix + std::string("Out of memory\n")) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.status, 1) << c.name;
  }
}

// A group at the size the limit is made for: 2,000,001 member names of 32 bytes, the longest
// account name, make an entry of about 68 MB, above the former limit of 64 MiB.
TEST(HostileTransportTest, BigHonestGroupIsRead) {
  json group = GroupEntry("big", {});
  group["attrs"][2][1] = {{"numbered", "member"}, {"count", 2000001}, {"width", 32}};
  const HostileRun run = RunScenario(Scenario({group, Done()}),
                                     {"groups", "alice"}, 120);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.out,
            "Group   Description   Last Modification   \n"
            "big                   \u2205                   \n");
}

// Every answer comes one byte per TLS record with a pause between them.
TEST(HostileTransportTest, SlowDripGivesTheSameReport) {
  auto dripped = [](json action) {
    action["drip_ms"] = 1;
    return action;
  };
  json scenario = Scenario({dripped(GroupEntry("adm", {"bob"})), dripped(Done())},
                           {dripped(AccountEntry("bob", "Bob")), dripped(Done())});
  scenario["bind"] = json(Actions{dripped(Done())});
  const HostileRun run = RunScenario(scenario, {"members", "adm", "--json"});
  EXPECT_EQ(run.result.out, kAdmWithBobJSON);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
}

// Within the bound on the server's silence, a server that stops answering keeps the tool
// waiting, silent and small, until it is killed after a short while.
TEST(HostileTransportTest, StalledAnswersKeepTheToolWaitingSilently) {
  struct Case {
    std::string name;
    json scenario;
    std::vector<std::string> requests;
  };
  const Case kCases[] = {
      {"bind never answered", BindScenario({Act("stall")}), {"bind"}},
      {"stall after the bind", Scenario({Act("stall")}), {"bind", "search"}},
      {"stall after one entry",
       Scenario({GroupEntry("adm", {"bob"}), Act("stall")}),
       {"bind", "search"}},
  };
  std::vector<std::future<HostileRun>> waiting;
  for (const auto& c : kCases) {
    waiting.push_back(std::async(std::launch::async, [&c] {
      return RunScenario(c.scenario, {"groups", "alice"}, 3);
    }));
  }
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const HostileRun run = waiting[i].get();
    EXPECT_EQ(run.result.status, 128 + 9) << kCases[i].name;
    EXPECT_EQ(run.result.out, "") << kCases[i].name;
    EXPECT_EQ(run.result.err, "") << kCases[i].name;
    EXPECT_EQ(run.requests, kCases[i].requests) << kCases[i].name;
    if (testsupport::kMemoryFiguresHold) {
      EXPECT_LT(run.result.max_rss_kib, kMaxRssKib) << kCases[i].name;
    }
  }
}

// The tool neither unbinds nor closes TLS: the connection ends when the process exits.
struct ExitPath {
  std::string name;
  json scenario;
  std::vector<std::string> args;
};

void ExpectNoUnbindOrClose(const std::vector<ExitPath>& paths) {
  std::vector<HostileCase> cases;
  for (const auto& path : paths) cases.push_back({path.scenario, path.args});
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    for (const auto& kind : runs[i].requests) EXPECT_NE(kind, "unbind") << paths[i].name;
    EXPECT_EQ(runs[i].ending, "eof") << paths[i].name;
  }
}

TEST(HostileExitTest, FailedLookupsLeaveTheConnectionAsItIs) {
  const json group = GroupEntry("adm", {"bob"});
  ExpectNoUnbindOrClose({
      {"group search refused", Scenario({Done(50)}), {"groups", "alice"}},
      {"nothing found", Scenario({Done()}), {"members", "adm"}},
      {"account search refused", Scenario({group, Done()}, {Done(50)}), {"members", "adm"}},
  });
}

TEST(HostileExitTest, SuccessAndRefusedBindLeaveTheConnectionAsItIs) {
  const json group = GroupEntry("adm", {"bob"});
  ExpectNoUnbindOrClose({
      {"groups found", Scenario({group, Done()}), {"groups", "alice"}},
      {"members found",
       Scenario({group, Done()}, {AccountEntry("bob", "Bob"), Done()}),
       {"members", "adm", "--json"}},
      {"bind refused", BindScenario({Done(49, "bad password")}), {"groups", "alice"}},
  });
}

}  // namespace
