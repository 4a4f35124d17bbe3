// Group searches that a directory caps at 1,000 entries unless they are paged, as Active
// Directory does with its MaxPageSize, through the real binary against the scripted server's
// emulation of such a directory: the reports equal those of the same directory without the
// cap, the root DSE is read only after the cap struck, and paging that goes wrong ends the
// lookup in its usual words with a cause that says what went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/hostile_runs.hpp"

namespace {

using namespace hostiletest;

// A directory of `count` generated groups grp-00000 .. that all list bob, whose account exists,
// answering at most `cap` entries to a search without paging (0: no cap); `rules` adds
// "paging", "paged_limit" or "fault".
json CappedDirectory(int count, int cap, json rules = json::object()) {
  rules["count"] = count;
  rules["max_page_size"] = cap;
  rules["members"] = {"bob"};
  json scenario = {{"others", json(Actions{AccountEntry("bob", "Bob"), Done()})}};
  scenario["paged_groups"] = rules;
  // The server outlives a table of runs of thousands of groups on a busy machine.
  scenario["lifetime"] = 600;
  return scenario;
}

// One run and the searches it sent for groups and the root DSE, in order: "group" for a search
// without paging, "root DSE", and "page SIZE COOKIE CRITICAL" for a paged one (cookie in hex).
struct PagedRun {
  testsupport::ProgramResult result;
  std::vector<std::string> searches;
};

std::vector<PagedRun> RunPaged(const std::vector<HostileCase>& cases) {
  RecordedRuns recorded = RunCasesRecorded(cases);
  std::vector<PagedRun> runs;
  for (auto& result : recorded.results) runs.push_back({std::move(result), {}});
  for (const json& event : recorded.events) {
    if (event["event"] != "request" || event["op"] != "search") continue;
    std::string searched;
    if (event["base"] == "" && event["scope"] == 0) {
      searched = "root DSE";
    } else if (event.contains("page")) {
      const json& page = event["page"];
      searched = "page " + std::to_string(page["size"].get<int>()) + " " +
                 page["cookie"].get<std::string>() + (page["critical"].get<bool>() ? " !" : "");
    } else if (event["scope"] == 2 && event["attributes"].size() == 7 &&
               event["attributes"][6] == "memberUid") {
      searched = "group";
    } else {
      continue;  // an account search
    }
    runs[event["connection"].get<std::size_t>()].searches.push_back(searched);
  }
  return runs;
}

std::string Hex(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : text) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// The searches of a lookup of `count` groups against a directory that caps at 1,000: the
// plain search, and past the cap the root DSE and one critical page per 1,000 groups.
std::vector<std::string> CappedSearches(int count) {
  std::vector<std::string> searches = {"group"};
  if (count <= 1000) return searches;
  searches.push_back("root DSE");
  for (int offset = 0; offset < count; offset += 1000) {
    searches.push_back("page 1000 " + (offset == 0 ? "" : Hex("offset:" + std::to_string(offset))) +
                       " !");
  }
  return searches;
}

// The name of generated group `i`: grp-00000 ...
std::string GroupName(std::size_t i) {
  const std::string digits = std::to_string(i);
  return "grp-" + std::string(5 - std::min<std::size_t>(digits.size(), 5), '0') + digits;
}

const std::vector<std::string> kLookups[] = {{"groups", "bob"},
                                             {"groups", "bob", "--json"},
                                             {"members", "--wildcard", "grp"},
                                             {"members", "--wildcard", "grp", "--json"}};

TEST(PagedGroupsTest, ReportsEqualThoseOfTheDirectoryWithoutTheCap) {
  const int kCounts[] = {999, 1000, 1001, 5000};
  std::vector<HostileCase> cases;
  for (int count : kCounts) {
    for (const auto& args : kLookups) {
      for (int cap : {1000, 0}) cases.push_back({CappedDirectory(count, cap), args});
    }
  }
  const std::vector<PagedRun> runs = RunPaged(cases);
  for (std::size_t i = 0; i < runs.size(); i += 2) {
    const int count = kCounts[i / 2 / std::size(kLookups)];
    const std::string what = std::to_string(count) + " " + testing::PrintToString(cases[i].args);
    EXPECT_EQ(runs[i].result.err, "") << what;
    EXPECT_EQ(runs[i].result.status, 0) << what;
    EXPECT_EQ(runs[i].result.out, runs[i + 1].result.out) << what;
    EXPECT_EQ(runs[i].searches, CappedSearches(count)) << what;
    EXPECT_EQ(runs[i + 1].searches, std::vector<std::string>{"group"}) << what;
  }
  // The uncapped answers themselves hold every group once: `groups` sorted by name, `members`
  // in the server's order (descending), each with bob resolved.
  for (std::size_t c = 0; c < std::size(kCounts); ++c) {
    const std::size_t first = c * 2 * std::size(kLookups);
    const auto count = static_cast<std::size_t>(kCounts[c]);
    const std::string& table = runs[first + 1].result.out;
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(table, '\n')), count + 1);
    const json groups = json::parse(runs[first + 3].result.out);
    ASSERT_EQ(groups.size(), count);
    EXPECT_EQ(groups.front()["cn"], "grp-00000");
    EXPECT_EQ(groups.back()["cn"], GroupName(count - 1));
    EXPECT_TRUE(std::ranges::is_sorted(groups, {}, [](const json& g) { return g["cn"]; }));
    EXPECT_TRUE(std::ranges::adjacent_find(groups) == groups.end());
    const json members = json::parse(runs[first + 7].result.out);
    ASSERT_EQ(members.size(), count);
    EXPECT_EQ(members.front()["group"]["cn"], GroupName(count - 1));
    EXPECT_EQ(members.back()["group"]["cn"], "grp-00000");
    EXPECT_EQ(members.back()["members"][0]["displayName"], "Bob");
  }
}

// The page searches of a run of pages of `size` over `count` groups, from the first page.
std::vector<std::string> Pages(int size, int count) {
  std::vector<std::string> pages;
  for (int offset = 0; offset < count; offset += size) {
    pages.push_back("page " + std::to_string(size) + " " +
                    (offset == 0 ? "" : Hex("offset:" + std::to_string(offset))) + " !");
  }
  return pages;
}

// A server that stops a page at a limit of its own is asked again from the first page, with
// pages one entry smaller than the page it stopped (389 Directory Server) or half as large as
// one it refused (slapd's paged limit); pages smaller than asked (Active Directory) are taken as
// they come; entries that a later page sends again are dropped. The reports equal those of the
// directory without any limit.
TEST(PagedGroupsTest, PagesShrinkToWhatTheServerTakes) {
  constexpr int kCount = 1500;
  struct Case {
    std::string what;
    json rules;
    std::vector<std::string> searches;
  };
  auto searches = [](std::vector<std::string> stopped, int size) {
    std::vector<std::string> all = {"group", "root DSE"};
    all.insert(all.end(), stopped.begin(), stopped.end());
    for (auto& page : Pages(size, kCount)) all.push_back(std::move(page));
    return all;
  };
  const std::string first_page = "page 1000  !";
  std::vector<std::string> smaller_pages = {"group", "root DSE"};
  for (int offset = 0; offset < kCount; offset += 300) {
    smaller_pages.push_back("page 1000 " +
                            (offset == 0 ? "" : Hex("offset:" + std::to_string(offset))) + " !");
  }
  const Case kCases[] = {
      {"page limit 1000", {{"page_cap", 1000}}, searches({first_page}, 999)},
      {"page limit 999", {{"page_cap", 999}}, searches({first_page}, 998)},
      {"page limit 300", {{"page_cap", 300}}, searches({first_page}, 299)},
      {"pages above 300 refused",
       {{"page_refusal", 300}},
       searches({first_page, "page 500  !"}, 250)},
      {"entries sent again", {{"overlap", 3}}, searches({}, 1000)},
      {"pages smaller than asked", {{"page_max", 300}}, smaller_pages},
  };
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) {
    for (const auto& args : kLookups) {
      for (int cap : {1000, 0}) {
        cases.push_back({CappedDirectory(kCount, cap, cap != 0 ? c.rules : json::object()), args});
      }
    }
  }
  const std::vector<PagedRun> runs = RunPaged(cases);
  for (std::size_t i = 0; i < runs.size(); i += 2) {
    const Case& c = kCases[i / 2 / std::size(kLookups)];
    const std::string what = c.what + " " + testing::PrintToString(cases[i].args);
    EXPECT_EQ(runs[i].result.err, "") << what;
    EXPECT_EQ(runs[i].result.status, 0) << what;
    EXPECT_EQ(runs[i].result.out, runs[i + 1].result.out) << what;
    EXPECT_EQ(runs[i].searches, c.searches) << what;
  }
}

// A directory that offers no paging, or whose own limit stops paged searches too, ends the
// lookup with its code-4 error as before; so does one that stops every page, once the bounded
// restarts are used up. Paging that breaks ends it with the cause named, and so does a root DSE
// read that fails for another reason than the server's refusal.
TEST(PagedGroupsTest, PagingThatCannotHelpOrBreaksEndsTheLookup) {
  const std::string size_limit = "LDAP Result Code 4 \"Size Limit Exceeded\": Sizelimit exceeded";
  struct Case {
    std::string what;
    json rules;
    std::string cause;
    std::vector<std::string> searches;
  };
  const std::string first_page = "page 1000  !";
  const std::string second_page = "page 1000 " + Hex("offset:1000") + " !";
  const Case kCases[] = {
      {"no paging offered", {{"paging", false}}, size_limit, {"group", "root DSE"}},
      {"a limit on paged searches too",
       {{"paged_limit", 2000}},
       size_limit,
       {"group", "root DSE", first_page, second_page, "page 1000 " + Hex("offset:2000") + " !"}},
      {"broken cookie",
       {{"fault", "broken_cookie"}},
       "LDAP Result Code 84 \"LDAP encountered an error while decoding\": Decoding error: "
       "malformed paged-results control",
       {"group", "root DSE", first_page}},
      {"page loop",
       {{"fault", "page_loop"}},
       "paged search, page 3: the server sent only entries of earlier pages",
       {"group", "root DSE", first_page, second_page, second_page}},
      {"dropped control",
       {{"fault", "dropped_control"}},
       "paged search, page 1: the answer lacks the paged-results control",
       {"group", "root DSE", first_page}},
      {"a page limit of one entry",
       {{"page_cap", 1}},
       size_limit,
       {"group", "root DSE", first_page}},
      {"a limit below every page",
       {{"fault", "shrinking_cap"}},
       size_limit,
       {"group", "root DSE", first_page, "page 998  !", "page 996  !", "page 994  !",
        "page 992  !", "page 990  !", "page 988  !", "page 986  !", "page 984  !", "page 982  !",
        "page 980  !"}},
      {"root DSE refused",
       {{"root_dse", json(Actions{Done(50, "no access")})}},
       size_limit,
       {"group", "root DSE"}},
      {"connection lost at the root DSE",
       {{"root_dse", json(Actions{{{"op", "close_notify"}}})}},
       "unable to read LDAP response packet: Can't contact LDAP server",
       {"group", "root DSE"}},
  };
  const std::string kFrames[] = {
      "Error searching ZELK-LDAP: error searching for groups in ZELK-LDAP with query »bob«: ",
      "Error searching ZELK-LDAP for group memberships: error searching for group »grp« in "
      "ZELK-LDAP: "};
  const std::vector<std::string> kArgs[] = {{"groups", "bob"}, {"members", "-w", "grp", "--json"}};
  std::vector<HostileCase> cases;
  for (const auto& c : kCases) {
    for (const auto& args : kArgs) cases.push_back({CappedDirectory(5000, 1000, c.rules), args});
  }
  const std::vector<PagedRun> runs = RunPaged(cases);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Case& c = kCases[i / std::size(kArgs)];
    EXPECT_EQ(runs[i].result.err, kFrames[i % std::size(kArgs)] + c.cause + "\n") << c.what;
    EXPECT_EQ(runs[i].result.out, "") << c.what;
    EXPECT_EQ(runs[i].result.status, 1) << c.what;
    EXPECT_EQ(runs[i].searches, c.searches) << c.what;
  }
}

// A root DSE that never comes is the silence bound's failure, not the size limit that led to it.
TEST(PagedGroupsTest, SilentRootDSEIsTheSilenceBoundsFailure) {
  const HostileRun run =
      RunScenario(CappedDirectory(1001, 1000, {{"root_dse", json(Actions{{{"op", "stall"}}})}}),
                  {"groups", "bob"}, 20, testsupport::ShortSilenceZelkBinary());
  EXPECT_EQ(run.result.err,
            "Error searching ZELK-LDAP: error searching for groups in ZELK-LDAP with query »bob«: "
            "LDAP Result Code 85 \"LDAP timeout while waiting for a response from the server\": "
            "no answer from the server for 2 seconds\n");
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.status, 1);
}

// A server that sends ever new cookies with empty pages is stopped after a bounded number of
// pages.
TEST(PagedGroupsTest, PagesThatNeverEndAreStopped) {
  const std::vector<PagedRun> runs =
      RunPaged({{CappedDirectory(1001, 1000, {{"fault", "endless"}}), {"groups", "bob"}}});
  EXPECT_EQ(runs[0].result.err,
            "Error searching ZELK-LDAP: error searching for groups in ZELK-LDAP with query »bob«: "
            "paged search, page 10000: the pages do not end after 10000\n");
  EXPECT_EQ(runs[0].result.status, 1);
  EXPECT_EQ(runs[0].searches.size(), 10002u);
}

}  // namespace
