// What the binary prints when a scripted server refuses, breaks off or garbles its answers to
// the bind and the searches, and that stray or unusual answers do not change a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

bool Contains(const std::vector<std::string>& requests, const std::string& kind) {
  return std::ranges::find(requests, kind) != requests.end();
}

json Referral(int code, const std::string& diag) {
  json done = Done(code, diag);
  done["referrals"] = {"ldaps://127.0.0.1:1/dc=example,dc=org"};
  return done;
}

json Notice(const std::string& diag) { return {{"op", "notice"}, {"diag", diag}}; }

json Oversized() { return {{"op", "oversized"}}; }

json Reference() {
  return {{"op", "reference"}, {"urls", {"ldaps://127.0.0.1:1/ou=elsewhere,dc=example,dc=org"}}};
}

// One way for a server to end an exchange, and the cause the user sees for it.
struct Ending {
  std::string name;
  Actions actions;
  std::string cause;
};

// The endings that the bind and every search share.
std::vector<Ending> Endings() {
  return {
      {"refused",
       {Done(53, "not today")},
       "LDAP Result Code 53 \"Unwilling To Perform\": not today"},
      {"refused without diagnostic",
       {Done(50)},
       "LDAP Result Code 50 \"Insufficient Access Rights\": "},
      {"code without a name", {Done(9, "odd")}, "LDAP Result Code 9 \"\": odd"},
      {"referral",
       {Referral(10, "go elsewhere")},
       "LDAP Result Code 10 \"Referral\": go elsewhere"},
      {"notice of disconnection",
       {Notice("going down")},
       "LDAP Result Code 52 \"Unavailable\": Server is unavailable"},
      {"TLS close alert", {Act("close_notify")}, kConnectionLost},
      {"TCP reset", {Act("reset")}, kConnectionLost},
      {"garbage", {Act("garbage")}, kConnectionLost},
      {"truncated message", {Act("truncated")}, kConnectionLost},
      {"oversized length",
       {Oversized(), Act("close_notify")},
       "unable to read LDAP response packet: the server's answer of 2147483632 bytes is larger "
       "than the 256 MiB limit"},
  };
}

TEST(HostileBindTest, FailedBindsEndWithTheBindLine) {
  std::vector<Ending> endings = Endings();
  endings.push_back({"invalid credentials",
                     {Done(49, "bad password")},
                     "LDAP Result Code 49 \"Invalid Credentials\": bad password"});
  std::vector<HostileCase> cases;
  for (const auto& ending : endings)
    cases.push_back({BindScenario(ending.actions), {"groups", "alice"}});
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].result.err, kBindFailed + endings[i].cause + "\n") << endings[i].name;
    EXPECT_EQ(runs[i].result.out, "") << endings[i].name;
    EXPECT_EQ(runs[i].result.status, 1) << endings[i].name;
    EXPECT_FALSE(Contains(runs[i].requests, "search")) << endings[i].name;
  }
}

// Runs every ending at one stage of a lookup: `place` puts the ending's actions into a
// scenario; the fatal line is `prefix` followed by the ending's cause. Entries that came before
// a failure are never printed.
void ExpectEndingsAtStage(const std::vector<std::string>& args,
                          const std::function<json(const Actions&)>& place,
                          const std::string& prefix) {
  const std::vector<Ending> endings = Endings();
  std::vector<HostileCase> cases;
  for (const auto& ending : endings) cases.push_back({place(ending.actions), args});
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].result.err, prefix + endings[i].cause + "\n") << endings[i].name;
    EXPECT_EQ(runs[i].result.out, "") << endings[i].name;
    EXPECT_EQ(runs[i].result.status, 1) << endings[i].name;
  }
}

// The first search's answer: a group entry, then the ending.
json AfterOneGroup(const Actions& ending) {
  Actions first = {GroupEntry("adm", {"bob"})};
  first.insert(first.end(), ending.begin(), ending.end());
  return Scenario(first);
}

TEST(HostileSearchTest, FailedGroupSearchOfGroupsEndsWithItsLine) {
  ExpectEndingsAtStage({"groups", "alice"}, AfterOneGroup, kGroupsFailed);
}

TEST(HostileSearchTest, FailedGroupSearchOfMembersEndsWithItsLine) {
  ExpectEndingsAtStage({"members", "adm"}, AfterOneGroup, kMembersFailed);
}

TEST(HostileSearchTest, FailedAccountSearchEndsWithItsLine) {
  ExpectEndingsAtStage(
      {"members", "adm", "--json"},
      [](const Actions& ending) {
        return Scenario({GroupEntry("adm", {"bob"}), Done()}, ending);
      },
      kAccountFailed);
}

// A great group's report is made only after every account search succeeded: an account search
// that fails late, after tens of megabytes of report could have been written, leaves standard
// output empty in both forms.
TEST(HostileSearchTest, LateAccountFailureOfAGreatGroupShowsNoReport) {
  const json names = {{"numbered", "user"}, {"count", 60000}, {"width", 32}};
  json searches = json::array();
  searches.push_back(json(Actions{
      {{"op", "entry"},
       {"dn", "cn=big,ou=groups,ou=unix,ou=IDM,dc=example,dc=org"},
       {"attrs", json::array({json::array({"objectClass", json::array({"posixGroup"})}),
                              json::array({"cn", json::array({"big"})}),
                              json::array({"memberUid", names})})}},
      Done()}));
  // The 60,000 names take about 1,200 shared searches; the 1,000th search and all after it
  // fail, so the first name whose own search then fails lies in the second slice of names.
  for (int i = 1; i < 1000; ++i) searches.push_back(json(Actions{Done()}));
  const json scenario = {{"searches", searches}, {"others", json(Actions{Done(53, "not today")})}};
  const auto runs = RunCases({{scenario, {"members", "big", "--json"}},
                              {scenario, {"members", "big"}}}, 60);
  for (const HostileRun& run : runs) {
    EXPECT_EQ(run.result.out, "");
    EXPECT_EQ(run.result.err,
              "Error searching ZELK-LDAP for group memberships: error looking up display name "
              "for user45793xxxxxxxxxxxxxxxxxxxxxxx: LDAP Result Code 53 "
              "\"Unwilling To Perform\": not today\n");
    EXPECT_EQ(run.result.status, 1);
  }
}

// In a zone 24 hours and 59 minutes east of UTC, which the system accepts, the placeholders'
// epoch has no RFC 3339 form. A group of 20,000 placeholders, whose report would go out in
// many pieces, gets the failure text alone, as the smallest report would.
TEST(HostileSearchTest, UnencodableTimeGivesOnlyTheFailureText) {
  json group = GroupEntry("big", {});
  group["attrs"][2][1] = {{"numbered", "ghost"}, {"count", 20000}, {"width", 32}};
  const testsupport::HostileServer server(Scenario({group, Done()}));
  const testsupport::TempDir home;
  testsupport::Environment env = HostileEnvironment(server, home.path());
  env["TZ"] = "XXX-24:59";
  const testsupport::ProgramResult result =
      testsupport::RunZelk({"members", "big", "--json"}, env, "", 60);
  EXPECT_EQ(result.out, "{\"error\": \"failed to marshal groups to JSON\"}\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(HostileSearchTest, ReferencesAloneFindNothing) {
  const HostileRun run =
      RunScenario(Scenario({Reference(), Reference(), Done()}), {"groups", "alice", "--json"});
  EXPECT_EQ(run.result.err, "No results found for »alice«\n");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
}

// Answers under message IDs nobody waits for, a second final answer, entries after it and
// continuation references leave the report as a plain exchange gives it.
TEST(HostileSearchTest, StrayAnswersDoNotChangeTheReport) {
  const json group = GroupEntry("adm", {"bob"});
  const json bob = AccountEntry("bob", "Bob");
  auto with_id = [](json action, int id) {
    action["id"] = id;
    return action;
  };
  struct Case {
    std::string name;
    json scenario;
  };
  const Case kCases[] = {
      {"plain", Scenario({group, Done()}, {bob, Done()})},
      {"bind answered first under an unknown ID",
       [&] {
         json scenario = Scenario({group, Done()}, {bob, Done()});
         scenario["bind"] = json(Actions{with_id(Done(49, "not you"), 77), Done()});
         return scenario;
       }()},
      {"unknown message IDs",
       Scenario({with_id(GroupEntry("other", {"eve"}), 99), group, with_id(Done(32), 98), Done()},
                {with_id(AccountEntry("eve", "Eve"), 97), bob, Done()})},
      {"second final answer and entries after it",
       Scenario({group, Done(), Done(1, "again"), GroupEntry("late", {"eve"})},
                {bob, Done(), bob, Done(3, "late")})},
      {"continuation references",
       Scenario({Reference(), group, Reference(), Done()}, {Reference(), bob, Done()})},
      {"intermediate pauses", Scenario({group, {{"op", "sleep"}, {"ms", 200}}, Done()},
                                       {{{"op", "sleep"}, {"ms", 100}}, bob, Done()})},
  };
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) cases.push_back({c.scenario, {"members", "adm", "--json"}});
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].result.out, kAdmWithBobJSON) << kCases[i].name;
    EXPECT_EQ(runs[i].result.err, "") << kCases[i].name;
    EXPECT_EQ(runs[i].result.status, 0) << kCases[i].name;
  }
}

// A final answer of another operation's type under the search's message ID ends the search;
// the client then drops the server's real answer, so waiting on would never end.
TEST(HostileSearchTest, AnswerOfTheWrongTypeEndsTheSearch) {
  json bind_response = Done();
  bind_response["tag"] = 0x61;
  const HostileRun run =
      RunScenario(Scenario({bind_response, Done(32, "real answer")}), {"groups", "alice"}, 10);
  EXPECT_TRUE(run.result.err.starts_with(kGroupsFailed)) << run.result.err;
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
}

// A search done (or any answer but a bind response) is no successful bind.
TEST(HostileBindTest, AnswerOfTheWrongTypeIsNoBind) {
  json search_done = Done();
  search_done["tag"] = 0x65;
  const HostileRun run = RunScenario(BindScenario({search_done}), {"groups", "alice"});
  EXPECT_TRUE(run.result.err.starts_with(kBindFailed)) << run.result.err;
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
  EXPECT_FALSE(Contains(run.requests, "search"));
}

// A search entry whose encoding is broken inside its well-formed frame is a decoding failure of
// the search: an entry read only up to the break would show a group without its members.
TEST(HostileSearchTest, MalformedEntriesFailTheSearch) {
  // Parts of a search entry (tag 0x64): its name, and one attribute cn: adm.
  const std::string name = "040e636e3d61646d2c6f753d756e6978";  // "cn=adm,ou=unix"
  const std::string attribute = "300b0402636e3105040361646d";
  struct Case {
    std::string name;
    std::string entry;
  };
  const Case kCases[] = {
      {"attribute is an integer", "6415" + name + "3003020101"},
      {"values are no set", "641d" + name + "300b30090402636e040361646d"},
      {"no attribute list", "6410" + name},
      {"attribute list longer than the entry", "641f" + name + "300f" + attribute},
  };
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) {
    cases.push_back(
        {Scenario({{{"op", "message"}, {"hex", c.entry}}, Done()}), {"groups", "alice"}});
  }
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_TRUE(runs[i].result.err.starts_with(
        std::string(kGroupsFailed) +
        "LDAP Result Code 84 \"LDAP encountered an error while decoding\": "))
        << kCases[i].name << ": " << runs[i].result.err;
    EXPECT_EQ(runs[i].result.out, "") << kCases[i].name;
    EXPECT_EQ(runs[i].result.status, 1) << kCases[i].name;
  }
}

}  // namespace
