// Entries whose attribute names come in the server's own spelling (as a directory answers in
// its schema's case, modifyTimeStamp for modifyTimestamp), through the real binary: the reports
// are those of the requested spelling.
#include <gtest/gtest.h>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

// Serves the same group and account twice, once with attribute names as requested and once in
// another letter case, and expects identical reports. A scenario builder picks the spelling, and
// each scenario is run with the same four command lines. The runs come back as one list whose
// second half mirrors the first, so outputs are compared by position. The second half is also
// checked against fixed text, which through that equality covers the first half too.
json Entry(const std::string& dn, const std::vector<std::pair<std::string, std::string>>& attrs) {
  json list = json::array();
  // Each value is wrapped in an array of its own, since an attribute may hold several; this helper
  // gives each one exactly one.
  for (const auto& [name, value] : attrs) list.push_back(json::array({name, json::array({value})}));
  return {{"op", "entry"}, {"dn", dn}, {"attrs", list}};
}

const std::string kGroupDN = "cn=adm,ou=groups,ou=unix,ou=IDM,dc=example,dc=org";
const std::string kBobDN = "cn=bob,ou=people,dc=example,dc=org";

// Group adm (member bob) and account bob, with every name in the given spelling.
json SpelledScenario(bool upper) {
  // Values stay the same in both spellings; only the names pass through this choice.
  auto name = [upper](std::string lower, std::string schema) { return upper ? schema : lower; };
  const json group = Entry(kGroupDN, {{name("objectClass", "OBJECTCLASS"), "posixGroup"},
                                      {name("cn", "CN"), "adm"},
                                      {name("createTimestamp", "createTimeStamp"), "20240101000000Z"},
                                      {name("modifyTimestamp", "modifyTimeStamp"), "20240229123000Z"},
                                      {name("description", "Description"), "Admins"},
                                      {name("memberUid", "MEMBERUID"), "bob"}});
  const json account = Entry(kBobDN, {{name("cn", "CN"), "bob"},
                                      {name("modifyTimestamp", "modifyTimeStamp"), "20240102030405Z"},
                                      {name("displayName", "DisplayName"), "Bob"},
                                      {name("mail", "MAIL"), "bob@example.org"}});
  return Scenario({group, Done()}, {account, Done()});
}

// Indented for its place inside the "group" object of the members report. The groups report prints
// the same fields two spaces further left, so the test spells that text out separately.
constexpr const char* kGroupJSON =
    "      \"modifyTimestamp\": \"2024-02-29T12:30:00Z\",\n"
    "      \"dn\": \"cn=adm,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
    "      \"cn\": \"adm\",\n"
    "      \"description\": \"Admins\",\n"
    "      \"memberUid\": [\n"
    "        \"bob\"\n"
    "      ]\n";

// The leading std::string makes the + operators work, as two plain literals cannot be added.
const std::string kMembersJSON = std::string("[\n  {\n    \"group\": {\n") + kGroupJSON +
                                 "    },\n"
                                 "    \"members\": [\n"
                                 "      {\n"
                                 "        \"modifyTimestamp\": \"2024-01-02T03:04:05Z\",\n"
                                 "        \"dn\": \"cn=bob,ou=people,dc=example,dc=org\",\n"
                                 "        \"cn\": \"bob\",\n"
                                 "        \"displayName\": \"Bob\",\n"
                                 "        \"mail\": \"bob@example.org\"\n"
                                 "      }\n"
                                 "    ]\n"
                                 "  }\n"
                                 "]\n";

TEST(AttributeSpellingTest, SchemaSpellingGivesTheSameReports) {
  const std::vector<std::string> kArgs[] = {
      {"members", "adm", "--json"}, {"groups", "bob", "--json"}, {"members", "adm"},
      {"groups", "bob"}};
  // The order matters to the checks below: indexes 0 to 3 hold the requested spelling and 4 to 7
  // the other, each in the order of kArgs.
  std::vector<HostileCase> cases;
  for (bool upper : {false, true}) {
    for (const auto& args : kArgs) cases.push_back({SpelledScenario(upper), args});
  }
  const std::vector<HostileRun> runs = RunCases(cases);
  // With eight runs this is 4, so run 5, groups as JSON in the other spelling, is compared with
  // run 1. Changing kArgs keeps the pairing but shifts the fixed offsets used after the loop.
  const std::size_t half = runs.size() / 2;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].result.err, "") << i;
    EXPECT_EQ(runs[i].result.status, 0) << i;
    // The schema's spelling reports byte for byte what the requested spelling does.
    if (i >= half) {
      EXPECT_EQ(runs[i].result.out, runs[i - half].result.out) << i;
    }
  }
  // Only a recognised modifyTimeStamp gives the date here: 20240229123000Z is printed as
  // 2024-02-29T12:30:00Z.
  EXPECT_EQ(runs[half].result.out, kMembersJSON);
  EXPECT_EQ(runs[half + 1].result.out,
            "[\n"
            "  {\n"
            "    \"modifyTimestamp\": \"2024-02-29T12:30:00Z\",\n"
            "    \"dn\": \"cn=adm,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
            "    \"cn\": \"adm\",\n"
            "    \"description\": \"Admins\",\n"
            "    \"memberUid\": [\n"
            "      \"bob\"\n"
            "    ]\n"
            "  }\n"
            "]\n");
  // The tables show the modification times, not the empty marker.
  for (std::size_t i : {half + 2, half + 3}) {
    // The creation date is 2024-01-01, so finding this date shows that the modification time was
    // used.
    EXPECT_NE(runs[i].result.out.find("2024-02-29"), std::string::npos) << runs[i].result.out;
    EXPECT_EQ(runs[i].result.out.find("\u2205"), std::string::npos) << runs[i].result.out;
  }
  // The members table must also show bob's own modification date, which comes from the account
  // entry and not from the group.
  EXPECT_NE(runs[half + 2].result.out.find("2024-01-02"), std::string::npos);
}

}  // namespace
