// Every result code a server can send, named in the fatal line with and without its diagnostic,
// through the real binary: the bind carries a diagnostic, the search none.
#include <gtest/gtest.h>

#include "connection/result_error.hpp"
#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

struct NamedCode {
  long long code;
  std::string name;
};

// Every code of the client's table but 0 (success): the protocol's own, and the client's own
// codes, which a server may send all the same.
std::vector<NamedCode> NamedCodes() {
  std::vector<NamedCode> codes;
  for (const auto& [code, name] : LDAPResultCodeNames()) {
    if (code != 0) codes.push_back({code, std::string(name)});
  }
  return codes;
}

// Codes without a name: gaps in the table, its edges, and codes no server should send.
const std::vector<NamedCode> kUnnamedCodes = {
    {9, ""},    {15, ""},   {124, ""},  {199, ""},   {207, ""},
    {4095, ""}, {4097, ""}, {65535, ""}, {70000, ""}, {-1, ""},
};

// The cause of the fatal line for `code` with `diagnostic`.
std::string Cause(const NamedCode& code, const std::string& diagnostic) {
  return "LDAP Result Code " + std::to_string(code.code) + " \"" + code.name + "\": " + diagnostic;
}

// The bind answered with each of `codes` and a diagnostic that names the code.
void ExpectBindLines(const std::vector<NamedCode>& codes) {
  std::vector<HostileCase> cases;
  for (const auto& code : codes) {
    json done = Done(0, "diagnostic of " + std::to_string(code.code));
    done["code"] = code.code;
    cases.push_back({BindScenario({done}), {"groups", "alice"}});
  }
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string diagnostic = "diagnostic of " + std::to_string(codes[i].code);
    EXPECT_EQ(runs[i].result.err, kBindFailed + Cause(codes[i], diagnostic) + "\n");
    EXPECT_EQ(runs[i].result.out, "") << codes[i].code;
    EXPECT_EQ(runs[i].result.status, 1) << codes[i].code;
  }
}

// The search answered with a group entry, then each of `codes` without a diagnostic.
void ExpectSearchLines(const std::vector<NamedCode>& codes) {
  std::vector<HostileCase> cases;
  for (const auto& code : codes) {
    json done = Done();
    done["code"] = code.code;
    cases.push_back({Scenario({GroupEntry("adm", {"bob"}), done}), {"groups", "alice"}});
  }
  const std::vector<HostileRun> runs = RunCases(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].result.err, kGroupsFailed + Cause(codes[i], "") + "\n");
    EXPECT_EQ(runs[i].result.out, "") << codes[i].code;
    EXPECT_EQ(runs[i].result.status, 1) << codes[i].code;
  }
}

TEST(HostileResultCodeTest, BindNamesEveryCodeBeforeTheDiagnostic) {
  ASSERT_EQ(NamedCodes().size(), 79u);
  ExpectBindLines(NamedCodes());
}

TEST(HostileResultCodeTest, BindShowsAnEmptyNameForCodesWithoutOne) {
  ExpectBindLines(kUnnamedCodes);
}

TEST(HostileResultCodeTest, SearchWithNamedCodeAndNoDiagnosticEndsInColonAndSpace) {
  ExpectSearchLines(NamedCodes());
}

TEST(HostileResultCodeTest, SearchWithUnnamedCodeAndNoDiagnosticEndsInColonAndSpace) {
  ExpectSearchLines(kUnnamedCodes);
}

// A code too large for the protocol's integers is a decoding failure of the client.
TEST(HostileResultCodeTest, CodeBeyondTheProtocolIsADecodingError) {
  json done = Done(0, "never shown");
  done["code"] = 4294967296LL;
  const HostileRun run = RunScenario(BindScenario({done}), {"groups", "alice"});
  EXPECT_EQ(
      run.result.err,
      std::string(kBindFailed) +
          "LDAP Result Code 84 \"LDAP encountered an error while decoding\": Decoding error\n");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
}

}  // namespace
