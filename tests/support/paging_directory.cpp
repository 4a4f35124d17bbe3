// Writes the entries and the slapd limits of the paging tests.
#include "support/paging_directory.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "support/slapd_server.hpp"

namespace testsupport {

namespace {

// Writes the LDIF entries of the paging tests and the matching slapd limits. LimitedAccounts is
// the one table behind both writers, so either kind of server gets the same numbers for the same
// accounts. WritePagingLDIF copies the base fixture first and then appends service accounts,
// people and groups; it does not write the containers above them, so the base must supply these.
// Both files use the fixture suffix, while ServiceDN builds its names from the configured one.
constexpr const char* kFixtureSuffix = "dc=example,dc=org";

// The format must take exactly one int. Results longer than 31 characters are cut;
// "page-group-%04d" with 7 gives page-group-0007.
std::string Numbered(const char* format, int number) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// The values go in unescaped, so they must be plain LDIF text. The closing empty line ends the
// entry; without it the next dn would run into this one.
void WriteAccount(std::ostream& out, const std::string& uid, int number,
                  const std::string& display_name) {
  out << "dn: uid=" << uid << ",ou=people,ou=unix,ou=IDM," << kFixtureSuffix << "\n"
      << "objectClass: inetOrgPerson\nobjectClass: posixAccount\n"
      << "uid: " << uid << "\ncn: " << uid << "\nsn: " << uid << "\n"
      << "uidNumber: " << number << "\ngidNumber: 100\nhomeDirectory: /home/" << uid << "\n"
      << "displayName: " << display_name << "\n"
      << "createTimestamp: 20230101000000Z\nmodifyTimestamp: 20240301120000Z\n\n";
}

// An empty member list gives a group without any memberUid line. The group is named by its
// gidNumber in the DN, so each gid must be unique.
void WriteGroup(std::ostream& out, const std::string& cn, int gid,
                const std::vector<std::string>& members) {
  out << "dn: gidNumber=" << gid << ",ou=groups,ou=unix,ou=IDM," << kFixtureSuffix << "\n"
      << "objectClass: posixGroup\ncn: " << cn << "\ngidNumber: " << gid << "\n";
  for (const auto& member : members) out << "memberUid: " << member << "\n";
  out << "createTimestamp: 20230101000000Z\nmodifyTimestamp: 20240301120000Z\n\n";
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A limit of 0 means that no limit line is written for it.
const std::vector<LimitedAccount>& LimitedAccounts() {
  static const std::vector<LimitedAccount> accounts = {
      {"zelk-limit-1000", 1000, 0},
      {"zelk-limit-999", 999, 0},
      {"zelk-paged-300", 1000, 300},
      {"zelk-limit-20", 20, 0},
      // No limit of its own: a 389 Directory Server applies its cn=config limits.
      {"zelk-server-limits", 0, 0},
  };
  return accounts;
}

const std::vector<std::vector<std::string>>& PagedReportCommands() {
  static const std::vector<std::vector<std::string>> commands = {
      {"members", "--wildcard", "page-group-"},
      {"--json", "members", "--wildcard", "page-group-"},
      {"groups", "pager"},
      {"--json", "groups", "pager"},
  };
  return commands;
}

// The cn is inserted as it is, so it must not contain characters that need escaping in a DN.
std::string ServiceDN(const std::string& cn) {
  return "cn=" + cn + ",ou=services," + ConfiguredDomainComponents();
}

void WritePagingLDIF(const std::string& path, bool dirsrv_limits) {
  std::ifstream base_file(FixturePath("directory.ldif"));
  std::stringstream base;
  base << base_file.rdbuf();
  std::string entries = base.str();
  if (dirsrv_limits) {
    constexpr std::string_view kQueryPasswordLine = "userPassword: query-secret\n";
    // The match includes the newline, so the insertion point is the start of the next line and
    // nsSizeLimit becomes a line of its own in the same entry.
    const auto at = entries.find(kQueryPasswordLine);
    if (at == std::string::npos) throw std::runtime_error("no query account in directory.ldif");
    entries.insert(at + kQueryPasswordLine.size(), "nsSizeLimit: -1\n");
  }
  std::ofstream out(path);
  // When the base text ends in a newline, this one adds the empty line that separates its last
  // entry from the first appended one.
  out << entries << "\n";
  for (const auto& account : LimitedAccounts()) {
    out << "dn: cn=" << account.cn << ",ou=services," << kFixtureSuffix << "\n"
        << "objectClass: person\ncn: " << account.cn << "\nsn: service\n"
        << "userPassword: " << kLimitedAccountPassword << "\n";
    if (dirsrv_limits && account.size_limit != 0) {
      out << "nsSizeLimit: " << account.size_limit << "\n";
    }
    if (dirsrv_limits && account.paged_limit != 0) {
      out << "nsPagedSizeLimit: " << account.paged_limit << "\n";
    }
    out << "\n";
  }
  WriteAccount(out, "pager", 3000, "Paige Pager");
  std::vector<std::string> crowd;
  for (int i = 1; i <= kCrowdMembers; ++i) {
    crowd.push_back(Numbered("crowd-%03d", i));
    // The last name is listed in the group but gets no account, so crowd has one member without an
    // entry. The others take uidNumber 3001 to 3299, just above pager's 3000.
    if (i < kCrowdMembers) WriteAccount(out, crowd.back(), 3000 + i, Numbered("Crowd %d", i));
  }
  WriteGroup(out, "crowd", 4000, crowd);
  for (int i = 1; i <= kPageGroups; ++i) {
    // The gids run from 5001 to 6500, clear of crowd's 4000. Groups 1 to 1200 list pager and the
    // rest have no members.
    WriteGroup(out, Numbered("page-group-%04d", i), 5000 + i,
               i <= kPagerGroups ? std::vector<std::string>{"pager"} : std::vector<std::string>{});
  }
  // A stream that failed to open or to write stays failed, so this one check covers all the output
  // above.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WritePagingSlapdLimits(const std::string& path) {
  std::ofstream out(path);
  out << "limits dn.exact=\"cn=zelk-query,ou=services," << kFixtureSuffix
      << "\" size=unlimited\n";
  for (const auto& account : LimitedAccounts()) {
    // Accounts without a size limit get no line at all, so a paged limit on such an account would
    // not be written either.
    if (account.size_limit == 0) continue;
    out << "limits dn.exact=\"cn=" << account.cn << ",ou=services," << kFixtureSuffix
        << "\" size.soft=" << account.size_limit << " size.hard=unlimited";
    // For zelk-paged-300 the line ends in size.soft=1000 size.hard=unlimited size.pr=300; for
    // zelk-limit-20 it stops after the hard limit.
    if (account.paged_limit != 0) out << " size.pr=" << account.paged_limit;
    out << "\n";
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testsupport
