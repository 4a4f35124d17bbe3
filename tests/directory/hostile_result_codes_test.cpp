// Every result code a server can send, named in the fatal line with and without its diagnostic,
// through the real binary: the bind carries a diagnostic, the search none.
#include <gtest/gtest.h>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

struct NamedCode {
  long long code;
  std::string name;
};

// Every code of the protocol's own list but 0 (success).
const std::vector<NamedCode> kProtocolCodes = {
    {1, "Operations Error"},
    {2, "Protocol Error"},
    {3, "Time Limit Exceeded"},
    {4, "Size Limit Exceeded"},
    {5, "Compare False"},
    {6, "Compare True"},
    {7, "Auth Method Not Supported"},
    {8, "Strong Auth Required"},
    {10, "Referral"},
    {11, "Admin Limit Exceeded"},
    {12, "Unavailable Critical Extension"},
    {13, "Confidentiality Required"},
    {14, "Sasl Bind In Progress"},
    {16, "No Such Attribute"},
    {17, "Undefined Attribute Type"},
    {18, "Inappropriate Matching"},
    {19, "Constraint Violation"},
    {20, "Attribute Or Value Exists"},
    {21, "Invalid Attribute Syntax"},
    {32, "No Such Object"},
    {33, "Alias Problem"},
    {34, "Invalid DN Syntax"},
    {35, "Is Leaf"},
    {36, "Alias Dereferencing Problem"},
    {48, "Inappropriate Authentication"},
    {49, "Invalid Credentials"},
    {50, "Insufficient Access Rights"},
    {51, "Busy"},
    {52, "Unavailable"},
    {53, "Unwilling To Perform"},
    {54, "Loop Detect"},
    {60, "Sort Control Missing"},
    {61, "Result Offset Range Error"},
    {64, "Naming Violation"},
    {65, "Object Class Violation"},
    {66, "Not Allowed On Non Leaf"},
    {67, "Not Allowed On RDN"},
    {68, "Entry Already Exists"},
    {69, "Object Class Mods Prohibited"},
    {70, "Results Too Large"},
    {71, "Affects Multiple DSAs"},
    {76, "Failed because of a problem related to the virtual list view"},
    {80, "Other"},
    {112, "Tls Not Supported"},
    {113, "Intermediate Response"},
    {114, "Unknown Type"},
    {118, "Operation was canceled"},
    {119, "Server has no knowledge of the operation requested for cancellation"},
    {120, "Too late to cancel the outstanding operation"},
    {121,
     "The identified operation does not support cancellation or the cancel operation "
     "cannot be performed"},
    {122,
     "An assertion control given in the LDAP operation evaluated to false causing the "
     "operation to not be performed"},
    {123, "Authorization Denied"},
    {4096, "Refresh Required"},
};

// The client's own codes, which a server may send all the same, then codes without a name: gaps
// in the list, its edges, and codes no server should send.
const std::vector<NamedCode> kOtherCodes = {
    {81, "Cannot establish a connection"},
    {82, "An error occurred"},
    {83, "LDAP encountered an error while encoding"},
    {84, "LDAP encountered an error while decoding"},
    {85, "LDAP timeout while waiting for a response from the server"},
    {86, "The auth method requested in a bind request is unknown"},
    {87, "An error occurred while encoding the given search filter"},
    {88, "The user canceled the operation"},
    {89, "An invalid parameter was specified"},
    {90, "Out of memory error"},
    {91, "A connection to the server could not be established"},
    {92, "An attempt has been made to use a feature not supported LDAP"},
    {93, "The controls required to perform the requested operation were not found"},
    {94, "No results were returned from the server"},
    {95, "There are more results in the chain of results"},
    {96, "A loop has been detected. For example when following referrals"},
    {97, "The referral hop limit has been exceeded"},
    {100, "Invalid Response"},
    {101, "Ambiguous Response"},
    {200, "Network Error"},
    {201, "Filter Compile Error"},
    {202, "Filter Decompile Error"},
    {203, "Debugging Error"},
    {204, "Unexpected Message"},
    {205, "Unexpected Response"},
    {206, "Empty password not allowed by the client"},
    {9, ""},
    {15, ""},
    {124, ""},
    {199, ""},
    {207, ""},
    {4095, ""},
    {4097, ""},
    {65535, ""},
    {70000, ""},
    {-1, ""},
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

TEST(HostileResultCodeTest, BindNamesProtocolCodesBeforeTheDiagnostic) {
  ExpectBindLines(kProtocolCodes);
}

TEST(HostileResultCodeTest, BindNamesOtherCodesBeforeTheDiagnostic) {
  ExpectBindLines(kOtherCodes);
}

TEST(HostileResultCodeTest, SearchWithProtocolCodeAndNoDiagnosticEndsInColonAndSpace) {
  ExpectSearchLines(kProtocolCodes);
}

TEST(HostileResultCodeTest, SearchWithOtherCodeAndNoDiagnosticEndsInColonAndSpace) {
  ExpectSearchLines(kOtherCodes);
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
