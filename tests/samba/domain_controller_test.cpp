// Runs the real binary against an Active Directory domain controller (Samba) holding
// tests/fixtures/samba_directory.ldif: both commands, as tables and as JSON, compared byte for
// byte once the times that the server set are masked. Needs root; skipped without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "samba/masked_times.hpp"
#include "support/run_program.hpp"
#include "support/samba_dc.hpp"

namespace {

using sambatest::kTime;
using sambatest::MaskJSONTimes;
using sambatest::MaskTableTimes;

class DomainControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string why = testsupport::WhyNoDomainController();
    if (!why.empty()) GTEST_SKIP() << why;
  }

  // Runs the binary against the test domain as its service account, on the default port.
  testsupport::ProgramResult Run(const std::vector<std::string>& args,
                                 const std::string& password =
                                     testsupport::kDomainQueryPassword) const {
    const testsupport::SambaDomainController& controller = testsupport::TestDomainController();
    auto env = testsupport::BaseEnvironment();
    env["HOME"] = home_.path();
    env["LDAPTLS_CACERT"] = controller.ca_file();
    env["ZELK_LDAP_SERVER"] = "127.0.0.1";
    env["ZELK_LDAP_BINDDN"] = testsupport::kDomainQueryDN;
    env["ZELK_LDAP_BINDPASS"] = password;
    return controller.RunZelk(args, env);
  }

 private:
  testsupport::TempDir home_;
};

std::string GroupDN(const std::string& cn) {
  return "CN=" + cn + ",OU=groups,OU=unix,OU=IDM,DC=example,DC=org";
}

// The members of a group object in JSON, each line led by `indent` spaces.
std::string GroupMembersJSON(int indent, const std::string& cn, const std::string& description,
                             const std::vector<std::string>& member_uids) {
  const std::string pad(indent, ' ');
  std::string text = pad + "\"modifyTimestamp\": \"" + kTime + "\",\n" +
                     pad + "\"dn\": \"" + GroupDN(cn) + "\",\n" +
                     pad + "\"cn\": \"" + cn + "\"";
  if (!description.empty()) text += ",\n" + pad + "\"description\": \"" + description + "\"";
  if (!member_uids.empty()) {
    text += ",\n" + pad + "\"memberUid\": [\n";
    for (std::size_t i = 0; i < member_uids.size(); ++i) {
      text += pad + "  \"" + member_uids[i] + "\"" + (i + 1 < member_uids.size() ? "," : "") + "\n";
    }
    text += pad + "]";
  }
  return text + "\n";
}

// An account object in the member list of a group, with its mail address when it has one.
std::string AccountJSON(const std::string& dn, const std::string& cn, const std::string& display,
                        const std::string& mail) {
  std::string text = std::string("      {\n") +
                     "        \"modifyTimestamp\": \"" + kTime + "\",\n" +
                     "        \"dn\": \"" + dn + "\",\n" +
                     "        \"cn\": \"" + cn + "\",\n" +
                     "        \"displayName\": \"" + display + "\"";
  if (!mail.empty()) text += ",\n        \"mail\": \"" + mail + "\"";
  return text + "\n      }";
}

std::string PersonDN(const std::string& rdn) {
  return rdn + ",OU=people,OU=unix,OU=IDM,DC=example,DC=org";
}

// A member name without an account: the epoch as its time, in TZ=UTC.
std::string MissingJSON(const std::string& name) {
  return "      {\n"
         "        \"modifyTimestamp\": \"1970-01-01T00:00:00Z\",\n"
         "        \"dn\": \"" + name + "\",\n"
         "        \"cn\": \"" + name + "\",\n"
         "        \"displayName\": \"👻 Non-Existing Account\"\n"
         "      }";
}

// One element of the members report in JSON: the group and its accounts.
std::string GroupWithMembersJSON(const std::string& group_members,
                                 const std::vector<std::string>& accounts) {
  std::string text = "  {\n    \"group\": {\n" + group_members + "    },\n    \"members\": [";
  if (accounts.empty()) return text + "]\n  }";
  text += "\n";
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    text += accounts[i] + (i + 1 < accounts.size() ? "," : "") + "\n";
  }
  return text + "    ]\n  }";
}

const std::string kAlice =
    AccountJSON(PersonDN("CN=alice"), "alice", "Alice Adams", "alice@example.org");
// An RDN named by uid comes back with the attribute name in capitals.
const std::string kBob = AccountJSON(PersonDN("UID=bob"), "bob", "Bob Brown", "bob@example.org");
const std::string kCarol =
    AccountJSON(PersonDN("CN=carol"), "carol", "Carol Černá", "carol@example.org");
const std::string kDave = AccountJSON(PersonDN("CN=dave"), "dave", "Dave Davis", "");

// The groups that `members -w adm` finds, each as it appears in the table report and in JSON.
// The server returns them in an order of its own, which differs from one provisioned domain to
// the next; the tool keeps it.
struct FoundGroup {
  std::string table;
  std::string json;
};

const std::map<std::string, FoundGroup>& AdmGroups() {
  static const std::map<std::string, FoundGroup> groups = {
      {"adm-audit",
       {std::string("👥 adm-audit () ∑:0 📅 ") + kTime + "\n"
        "\n"
        "Account   Displayname   E-Mail   Last Modification\n"
        "───────   ───────────   ──────   ─────────────────\n"
        "\n"
        "No members found in this group.\n"
        "\n",
        GroupWithMembersJSON(GroupMembersJSON(6, "adm-audit", "", {}), {})}},
      {"adm-network",
       {std::string("👥 adm-network (Network administrators) ∑:2 📅 ") + kTime + "\n"
        "\n"
        "Account   Displayname   E-Mail              Last Modification\n"
        "───────   ───────────   ──────              ─────────────────\n"
        "alice     Alice Adams   alice@example.org   " + kTime + "\n"
        "dave      Dave Davis                        " + kTime + "\n"
        "\n",
        GroupWithMembersJSON(
            GroupMembersJSON(6, "adm-network", "Network administrators", {"alice", "dave"}),
            {kAlice, kDave})}},
      // Carol is the account carol, found through the server's case-insensitive common names;
      // the display name's Č takes one terminal cell and two bytes.
      {"adm-ops",
       {std::string("👥 adm-ops (Operations administrators) ∑:4 📅 ") + kTime + "\n"
        "\n"
        "Account   Displayname               E-Mail              Last Modification\n"
        "───────   ───────────               ──────              ─────────────────\n"
        "carol     Carol Černá               carol@example.org   " + kTime + "\n"
        "alice     Alice Adams               alice@example.org   " + kTime + "\n"
        "bob       Bob Brown                 bob@example.org     " + kTime + "\n"
        "ghost     👻 Non-Existing Account\n"
        "\n",
        GroupWithMembersJSON(GroupMembersJSON(6, "adm-ops", "Operations administrators",
                                              {"Carol", "alice", "bob", "ghost"}),
                             {kCarol, kAlice, kBob, MissingJSON("ghost")})}},
  };
  return groups;
}

// The names of the groups in a report in the order in which it shows them, read with `heading`.
std::vector<std::string> GroupOrder(const std::string& report, const std::regex& heading) {
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(report.begin(), report.end(), heading);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST_F(DomainControllerTest, GroupsOfAnAccount) {
  const auto table = Run({"groups", "alice"});
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(MaskTableTimes(table.out),
            std::string("Group         Description                 Last Modification\n") +
                "adm-network   Network administrators      " + kTime + "\n" +
                "adm-ops       Operations administrators   " + kTime + "\n" +
                "staff         All staff                   " + kTime + "\n");

  const auto json = Run({"--json", "groups", "alice"});
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(MaskJSONTimes(json.out),
            "[\n"
            "  {\n" +
                GroupMembersJSON(4, "adm-network", "Network administrators", {"alice", "dave"}) +
                "  },\n"
                "  {\n" +
                GroupMembersJSON(4, "adm-ops", "Operations administrators",
                                 {"Carol", "alice", "bob", "ghost"}) +
                "  },\n"
                "  {\n" +
                GroupMembersJSON(4, "staff", "All staff",
                                 {"alice", "bob", "carol", "dave", "erin"}) +
                "  }\n"
                "]\n");
}

TEST_F(DomainControllerTest, MembersOfOneGroup) {
  const FoundGroup& ops = AdmGroups().at("adm-ops");
  const auto table = Run({"members", "adm-ops"});
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(MaskTableTimes(table.out), "\n" + ops.table);

  const auto json = Run({"members", "--json", "adm-ops"});
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(MaskJSONTimes(json.out), "[\n" + ops.json + "\n]\n");

  // erin is an account without the POSIX classes, so the account search passes it by.
  const auto staff = Run({"members", "staff"});
  EXPECT_EQ(staff.err, "");
  EXPECT_EQ(staff.status, 0);
  EXPECT_EQ(MaskTableTimes(staff.out),
            std::string("\n👥 staff (All staff) ∑:5 📅 ") + kTime + "\n" +
                "\n"
                "Account   Displayname               E-Mail              Last Modification\n"
                "───────   ───────────               ──────              ─────────────────\n"
                "alice     Alice Adams               alice@example.org   " + kTime + "\n" +
                "bob       Bob Brown                 bob@example.org     " + kTime + "\n" +
                "carol     Carol Černá               carol@example.org   " + kTime + "\n" +
                "dave      Dave Davis                                    " + kTime + "\n" +
                "erin      👻 Non-Existing Account\n"
                "\n");
}

// The three POSIX groups whose names hold adm, in the server's order; windows-admins is no
// POSIX group and stays out.
TEST_F(DomainControllerTest, MembersByWildcard) {
  const std::vector<std::string> all = {"adm-audit", "adm-network", "adm-ops"};

  const auto table = Run({"members", "--wildcard", "adm"});
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.status, 0);
  const std::string masked_table = MaskTableTimes(table.out);
  const auto table_order = GroupOrder(masked_table, std::regex("👥 ([^ ]+) \\("));
  EXPECT_TRUE(std::is_permutation(table_order.begin(), table_order.end(), all.begin(), all.end()))
      << masked_table;
  std::string want_table = "\n";
  for (const auto& name : table_order) want_table += AdmGroups().at(name).table;
  EXPECT_EQ(masked_table, want_table);

  const auto json = Run({"--json", "members", "-w", "adm"});
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.status, 0);
  const std::string masked_json = MaskJSONTimes(json.out);
  const auto json_order = GroupOrder(masked_json, std::regex("\n      \"cn\": \"([^\"]+)\""));
  EXPECT_EQ(json_order, table_order);
  std::string want_json = "[\n";
  for (std::size_t i = 0; i < json_order.size(); ++i) {
    want_json += AdmGroups().at(json_order[i]).json + (i + 1 < json_order.size() ? ",\n" : "\n");
  }
  EXPECT_EQ(masked_json, want_json + "]\n");
}

// What the directory holds decides what is found: member names match with case, a group that is
// no POSIX group is not found, and a wrong password is the server's own refusal.
TEST_F(DomainControllerTest, FailuresEndWithOneFatalLine) {
  struct Case {
    std::vector<std::string> args;
    std::string password;
    std::string want;
  };
  const Case kCases[] = {
      {{"groups", "Alice"}, testsupport::kDomainQueryPassword, "No results found for »Alice«\n"},
      {{"--json", "members", "windows-admins"}, testsupport::kDomainQueryPassword,
       "No results found for »windows-admins«\n"},
      {{"members", "-w", "windows"}, testsupport::kDomainQueryPassword,
       "No results found for »windows«\n"},
      {{"groups", "alice"}, "wrong",
       "Error binding to ZELK LDAP: LDAP Result Code 49 \"Invalid Credentials\": "
       "80090308: LdapErr: DSID-0C0903A9, comment: AcceptSecurityContext error, data 52e, v1db1\n"},
  };
  for (const auto& c : kCases) {
    const auto result = Run(c.args, c.password);
    EXPECT_EQ(result.err, c.want) << c.args.back();
    EXPECT_EQ(result.out, "") << c.args.back();
    EXPECT_EQ(result.status, 1) << c.args.back();
  }
}

}  // namespace
