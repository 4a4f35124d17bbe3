// The directory of the paging tests: the test directory's entries and enough groups that every
// server's size limit stops a plain search, with service accounts that each carry a limit.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// 1,500 groups named page-group-0001 and on, the first 1,200 listing the account pager; the
// group crowd lists crowd-001 to crowd-300, all accounts but the last.
inline constexpr int kPageGroups = 1500;
inline constexpr int kPagerGroups = 1200;
inline constexpr int kCrowdMembers = 300;

// A service account (password kLimitedAccountPassword) and the limits a 389 Directory Server
// reads from its entry (nsSizeLimit, nsPagedSizeLimit; 0 for none); slapd takes them from
// PagingSlapdLimits.
struct LimitedAccount {
  std::string cn;
  int size_limit = 0;
  int paged_limit = 0;
};
inline constexpr const char* kLimitedAccountPassword = "limit-secret";
const std::vector<LimitedAccount>& LimitedAccounts();

// The bind DN of a service account of the paging directory, below the configured suffix.
std::string ServiceDN(const std::string& cn);

// The commands whose reports the paging tests compare: every page group's members and the
// groups of pager, as tables and in JSON.
const std::vector<std::vector<std::string>>& PagedReportCommands();

// Writes tests/fixtures/directory.ldif followed by the paging entries to `path`; with
// `dirsrv_limits`, the service accounts carry their 389 Directory Server limits and the query
// account has none (nsSizeLimit: -1).
void WritePagingLDIF(const std::string& path, bool dirsrv_limits);

// Writes slapd `limits` lines to `path`: the query account unlimited, each limited account
// capped at its size limit for a search without paging (size.soft; the hard limit, which slapd
// also applies to the total of a paged search, stays unlimited) and at its paged limit per page
// (size.pr).
void WritePagingSlapdLimits(const std::string& path);

}  // namespace testsupport
