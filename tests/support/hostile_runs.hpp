// Shared parts of the hostile-server tests: scenario pieces and runs of the real binary against
// a server that plays one scenario.
#pragma once

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/hostile_server.hpp"
#include "support/run_program.hpp"

namespace hostiletest {

using nlohmann::json;

// The final answer to a request: a bind response or a search done, with `code` and `diag`.
inline json Done(int code = 0, const std::string& diag = "") {
  return {{"op", "done"}, {"code", code}, {"diag", diag}};
}

// An action without parameters: "close_notify", "reset", "garbage", "truncated", "stall", ...
inline json Act(const std::string& op) { return {{"op", op}}; }

// A well-formed group entry below the search base, with its member names.
inline json GroupEntry(const std::string& cn, const std::vector<std::string>& members) {
  return {{"op", "entry"},
          {"dn", "cn=" + cn + ",ou=groups,ou=unix,ou=IDM,dc=example,dc=org"},
          {"attrs", json::array({json::array({"objectClass", json::array({"posixGroup"})}),
                                 json::array({"cn", json::array({cn})}),
                                 json::array({"memberUid", members})})}};
}

// A well-formed account entry; `display_name` is a text or {"hex": "..."}.
inline json AccountEntry(const std::string& cn, const json& display_name) {
  return {{"op", "entry"},
          {"dn", "cn=" + cn + ",ou=people,dc=example,dc=org"},
          {"attrs", json::array({json::array({"cn", json::array({cn})}),
                                 json::array({"displayName", json::array({display_name})})})}};
}

// The actions that answer one request, in order. (A vector, because a json built from braces
// around one element is that element, not a list.)
using Actions = std::vector<json>;

// A scenario that answers the bind with `bind` and every search with a plain success.
inline json BindScenario(const Actions& bind) { return {{"bind", json(bind)}}; }

// A scenario that binds and answers the first search with `first`, every later one with `others`.
inline json Scenario(const Actions& first, const Actions& others = {Done()}) {
  json searches = json::array();
  searches.push_back(json(first));
  return {{"searches", searches}, {"others", json(others)}};
}

// The JSON report of `members adm --json` when group adm lists bob and bob's display name is Bob.
inline constexpr const char* kAdmWithBobJSON =
    "[\n"
    "  {\n"
    "    \"group\": {\n"
    "      \"dn\": \"cn=adm,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
    "      \"cn\": \"adm\",\n"
    "      \"memberUid\": [\n"
    "        \"bob\"\n"
    "      ]\n"
    "    },\n"
    "    \"members\": [\n"
    "      {\n"
    "        \"dn\": \"cn=bob,ou=people,dc=example,dc=org\",\n"
    "        \"cn\": \"bob\",\n"
    "        \"displayName\": \"Bob\"\n"
    "      }\n"
    "    ]\n"
    "  }\n"
    "]\n";

// The first words of the fatal lines of the lookups, as `groups alice` and `members adm` show them.
inline constexpr const char* kBindFailed = "Error binding to ZELK LDAP: ";
inline constexpr const char* kGroupsFailed =
    "Error searching ZELK-LDAP: error searching for groups in ZELK-LDAP with query »alice«: ";
inline constexpr const char* kMembersFailed =
    "Error searching ZELK-LDAP for group memberships: error searching for group »adm« in "
    "ZELK-LDAP: ";
inline constexpr const char* kAccountFailed =
    "Error searching ZELK-LDAP for group memberships: error looking up display name for bob: ";
// What the client says when the connection ends while an answer is awaited.
inline constexpr const char* kConnectionLost =
    "unable to read LDAP response packet: Can't contact LDAP server";

// One run of the binary against a server and what the server received meanwhile.
struct HostileRun {
  testsupport::ProgramResult result;
  std::vector<std::string> requests;  // "bind", "search", "unbind", ... in order
  std::string ending;                 // how the connection ended, as HostileServer::Ending says
};

// A scenario and the arguments of the run that meets it.
struct HostileCase {
  json scenario;
  std::vector<std::string> args;
};

// The environment of a run against `server`, with HOME at `home`.
inline testsupport::Environment HostileEnvironment(const testsupport::HostileServer& server,
                                                   const std::string& home) {
  testsupport::Environment env = testsupport::BaseEnvironment();
  env["HOME"] = home;
  for (const auto& [name, value] : server.Settings()) env[name] = value;
  return env;
}

// The scenarios of `cases`, one per connection, for a server that lives until the last run has
// had its time: a long table of runs on a busy machine (a sanitizer build beside other builds)
// outlasts the server's own minute. The server ends with the test all the same.
inline json ScenariosOfRuns(const std::vector<HostileCase>& cases, int timeout_seconds) {
  json scenarios = json::array();
  for (const auto& c : cases) scenarios.push_back(c.scenario);
  const double runs_time = static_cast<double>(cases.size()) * timeout_seconds;
  return json{{"connections", scenarios}, {"lifetime", std::max(60.0, runs_time + 10)}};
}

// Runs the binary once per case, one after another, against one server that plays each case's
// scenario on its own connection. A run that takes longer than `timeout_seconds` is killed
// (status 128 + 9). `binary` is the program that runs, the tool of this build by default.
inline std::vector<HostileRun> RunCases(const std::vector<HostileCase>& cases,
                                        int timeout_seconds = 20,
                                        const std::string& binary = testsupport::ZelkBinary()) {
  const testsupport::HostileServer server(ScenariosOfRuns(cases, timeout_seconds));
  const testsupport::TempDir home;
  const testsupport::Environment env = HostileEnvironment(server, home.path());
  std::vector<HostileRun> runs;
  for (const auto& c : cases) {
    runs.push_back({testsupport::RunProgram(binary, c.args, env, "", timeout_seconds), {}, ""});
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    runs[i].requests = server.RequestKinds(static_cast<int>(i));
    runs[i].ending = server.Ending(static_cast<int>(i));
  }
  return runs;
}

// The results of runs against one server, in order, and every event the server recorded (each
// carries "connection": the index of its run).
struct RecordedRuns {
  std::vector<testsupport::ProgramResult> results;
  std::vector<json> events;
};

// Runs the binary once per case, one after another, against one server that plays each case's
// scenario on its own connection, for tests that read the requests in detail.
inline RecordedRuns RunCasesRecorded(const std::vector<HostileCase>& cases,
                                     int timeout_seconds = 60) {
  const testsupport::HostileServer server(ScenariosOfRuns(cases, timeout_seconds));
  const testsupport::TempDir home;
  const testsupport::Environment env = HostileEnvironment(server, home.path());
  RecordedRuns runs;
  for (const auto& c : cases) {
    runs.results.push_back(testsupport::RunZelk(c.args, env, "", timeout_seconds));
  }
  runs.events = server.Events();
  return runs;
}

// Starts a server with `scenario` and runs the binary once against it.
inline HostileRun RunScenario(const json& scenario, const std::vector<std::string>& args,
                              int timeout_seconds = 20,
                              const std::string& binary = testsupport::ZelkBinary()) {
  return RunCases({{scenario, args}}, timeout_seconds, binary).front();
}

}  // namespace hostiletest
