// Measures member lookups of the real tool against a benchmark directory, through a proxy
// that adds a fixed delay, next to the floor (one plain search that fetches the same
// accounts) and the lower bound of any strictly sequential design, with the number of
// searches the server received (from its monitor). Prints one table, then the peak memory for
// a group with a very long description.
#include <ldap.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "delay_proxy.hpp"

// Turns the command line into one Options, then for each delay starts a proxy, times a bare search
// through it, and runs the tool and ldapsearch as child processes over the same accounts. Measure
// starts and reaps one child, MedianOf repeats that and hands back one Measurement, and main turns
// the pair into a table row. Search counts are read around the tool's runs and before the floor
// runs, so the floor's searches stay out of them. Failures thrown as exceptions end in main's
// handler, which returns 1.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Filled once by ParseOptions and read-only afterwards. The member counts are taken as given and
// not checked against the directory; the sequential bound and the CPU per member are computed from
// them.
struct Options {
  std::string tool;
  int slapd_port = 0;
  std::string bind_dn;
  std::string bind_password;
  std::string search_base;
  std::string big_group;
  std::string big_branch;    // holds exactly the accounts of the big group
  int big_members = 0;
  std::string wild_text;
  std::string wild_branch;   // holds exactly the accounts of the wildcard groups
  int wild_members = 0;      // member names over all wildcard groups
  std::string huge_group;
  std::string huge_branch;   // holds exactly the accounts of the huge group
  int huge_members = 0;
  std::string description_group;  // a group with a very long description
  double description_mib = 0;     // the description's size
  // No argument sets this. 0 has to come first, because the "vs. 0 ms" column divides by the wall
  // time stored during that pass.
  std::vector<int> delays_ms{0, 5};
  // Must be at least 1: MedianOf picks an element from this many runs, and main divides the search
  // count by it.
  int runs = 3;
};

struct Measurement {
  double wall_seconds = 0;
  double cpu_seconds = 0;  // user + sys
  long peak_rss_kib = 0;
  int status = 0;
};

// Runs a program with standard output and error sent to /dev/null; wall time, CPU time
// and peak resident memory come from wait4.
Measurement Measure(const std::vector<std::string>& argv_text, const std::vector<std::string>& env_text) {
  std::vector<char*> argv;
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Taken after the file actions are built, so the wall time covers process start and run but not
  // this setup.
  const auto start = Clock::now();
  // Looks a name without a slash up in PATH, which the plain "ldapsearch" of the floor runs needs.
  // The error number is the return value, not errno.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_text[0]);
  int wstatus = 0;
  rusage usage{};
  // Gives the usage of the child just reaped. getrusage with RUSAGE_CHILDREN would instead report
  // the largest peak among all children so far.
  wait4(pid, &wstatus, 0, &usage);
  Measurement m;
  m.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Seconds and microseconds are added up separately: 1 s 700000 µs user and 0 s 600000 µs system
  // give 1 + 1.3 = 2.3 s.
  m.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.peak_rss_kib = usage.ru_maxrss;
  // Follows the shell's convention, so death by signal 9 gives 137 and cannot pass for success.
  m.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return m;
}

// The median run of `runs` by wall time; fails when any run fails.
Measurement MedianOf(int runs, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<Measurement> all;
  for (int i = 0; i < runs; ++i) {
    all.push_back(Measure(argv, env));
    if (all.back().status != 0) {
      throw std::runtime_error(argv[0] + " failed with status " + std::to_string(all.back().status));
    }
  }
  std::sort(all.begin(), all.end(), [](const Measurement& a, const Measurement& b) {
    return a.wall_seconds < b.wall_seconds;
  });
  // Three runs give index 1, the middle one; four give index 2, the slower of the middle two.
  return all[all.size() / 2];
}

// A bound connection to 127.0.0.1:port.
LDAP* Connect(const Options& options, int port) {
  const std::string url = "ldaps://127.0.0.1:" + std::to_string(port);
  LDAP* ld = nullptr;
  // Only creates the handle; the network connection is opened by the first operation, here the
  // bind.
  if (ldap_initialize(&ld, url.c_str()) != LDAP_SUCCESS) throw std::runtime_error("ldap_initialize");
  int version = LDAP_VERSION3;
  ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
  berval credentials{static_cast<ber_len_t>(options.bind_password.size()),
                     const_cast<char*>(options.bind_password.data())};
  if (ldap_sasl_bind_s(ld, options.bind_dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr,
                       nullptr, nullptr) != LDAP_SUCCESS) {
    throw std::runtime_error("bind to the benchmark directory failed");
  }
  return ld;
}

// The number of search operations the server has started, from its monitor; the search
// that reads it is one of them.
long SearchesStarted(const Options& options) {
  LDAP* ld = Connect(options, options.slapd_port);
  char counter[] = "monitorOpInitiated";
  char* attributes[] = {counter, nullptr};
  LDAPMessage* result = nullptr;
  const int rc = ldap_search_ext_s(ld, "cn=Search,cn=Operations,cn=Monitor", LDAP_SCOPE_BASE,
                                   "(objectClass=*)", attributes, 0, nullptr, nullptr, nullptr, 0,
                                   &result);
  // -1 means not read; the check for it waits until the result and the connection are released.
  long count = -1;
  if (rc == LDAP_SUCCESS) {
    berval** values = ldap_get_values_len(ld, ldap_first_entry(ld, result), counter);
    if (values != nullptr && values[0] != nullptr) {
      count = std::stol(std::string(values[0]->bv_val, values[0]->bv_len));
    }
    ldap_value_free_len(values);
  }
  ldap_msgfree(result);
  ldap_unbind_ext_s(ld, nullptr, nullptr);
  if (count < 0) throw std::runtime_error("cannot read the server's search count");
  return count;
}

// The median time of one small search on an established, bound connection: the round trip
// that a strictly sequential design pays once per member.
double MeasureRoundTrip(const Options& options, std::uint16_t port) {
  LDAP* ld = Connect(options, port);
  std::vector<double> samples;
  // In LDAP this name asks for no attributes, which keeps the reply small.
  char no_attributes[] = "1.1";
  char* attributes[] = {no_attributes, nullptr};
  // The bind is already done, so connection setup is in no sample. 21 is odd, so index 10 is the
  // true middle.
  for (int i = 0; i < 21; ++i) {
    LDAPMessage* result = nullptr;
    const auto start = Clock::now();
    const int rc = ldap_search_ext_s(ld, options.search_base.c_str(), LDAP_SCOPE_BASE,
                                     "(objectClass=*)", attributes, 0, nullptr, nullptr, nullptr,
                                     0, &result);
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    ldap_msgfree(result);
    if (rc != LDAP_SUCCESS) throw std::runtime_error("round-trip search failed");
  }
  ldap_unbind_ext_s(ld, nullptr, nullptr);
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Checks presence only; an empty value passes.
std::string Require(std::map<std::string, std::string>& args, const std::string& key) {
  auto it = args.find(key);
  if (it == args.end()) throw std::runtime_error("missing --" + key);
  return it->second;
}

Options ParseOptions(int argc, char** argv) {
  std::map<std::string, std::string> args;
  // Reads arguments in pairs, so "--runs 5" stores "5" under "runs". A repeated name keeps its
  // last value, and a pair whose first half lacks the dashes is skipped.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key.rfind("--", 0) == 0) args[key.substr(2)] = argv[i + 1];
  }
  Options o;
  o.tool = Require(args, "tool");
  o.slapd_port = std::stoi(Require(args, "port"));
  o.bind_dn = Require(args, "binddn");
  o.bind_password = Require(args, "bindpw");
  o.search_base = Require(args, "base");
  o.big_group = Require(args, "big-group");
  o.big_branch = Require(args, "big-branch");
  o.big_members = std::stoi(Require(args, "big-members"));
  o.wild_text = Require(args, "wild-text");
  o.wild_branch = Require(args, "wild-branch");
  o.wild_members = std::stoi(Require(args, "wild-members"));
  o.huge_group = Require(args, "huge-group");
  o.huge_branch = Require(args, "huge-branch");
  o.huge_members = std::stoi(Require(args, "huge-members"));
  o.description_group = Require(args, "description-group");
  o.description_mib = std::stod(Require(args, "description-mib"));
  if (args.contains("runs")) o.runs = std::stoi(args["runs"]);
  return o;
}

}  // namespace

int main(int argc, char** argv) try {
  const Options options = ParseOptions(argc, argv);
  std::vector<std::string> base_env;
  for (char** e = environ; *e != nullptr; ++e) base_env.emplace_back(*e);

  // Ties a tool command to the branch whose accounts the floor search fetches. The name is also
  // the key into loopback_wall, so it must be unique.
  struct Case {
    std::string name;
    std::vector<std::string> tool_args;
    std::string floor_branch;
    int members;
  };
  const std::vector<Case> cases{
      {"big group, JSON", {"--json", "members", options.big_group}, options.big_branch, options.big_members},
      {"big group, table", {"members", options.big_group}, options.big_branch, options.big_members},
      {"wildcard, JSON", {"--json", "members", "-w", options.wild_text}, options.wild_branch, options.wild_members},
      {"wildcard, table", {"members", "-w", options.wild_text}, options.wild_branch, options.wild_members},
      {"huge group, JSON", {"--json", "members", options.huge_group}, options.huge_branch, options.huge_members},
      {"huge group, table", {"members", options.huge_group}, options.huge_branch, options.huge_members},
  };

  std::printf("| case | one-way delay | round trip | tool wall | floor wall | tool / floor | "
              "vs. 0 ms | sequential bound | bound / tool | CPU per member | peak RSS | searches |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::map<std::string, double> loopback_wall;
  for (int delay : options.delays_ms) {
    // Lives for one pass of the loop, and its port is chosen anew each time, so the environment
    // below is rebuilt from base_env for each delay.
    bench::DelayProxy proxy(static_cast<std::uint16_t>(options.slapd_port),
                            std::chrono::milliseconds(delay), std::chrono::seconds(900));
    // Measured through the proxy, so the sequential bound carries the same delay as the tool's
    // runs.
    const double round_trip = MeasureRoundTrip(options, proxy.port());
    std::vector<std::string> env = base_env;
    env.push_back("ZELK_LDAP_SERVER=127.0.0.1");
    env.push_back("ZELK_LDAP_SERVER_PORT=" + std::to_string(proxy.port()));
    env.push_back("ZELK_LDAP_BINDDN=" + options.bind_dn);
    env.push_back("ZELK_LDAP_BINDPASS=" + options.bind_password);
    for (const Case& c : cases) {
      std::vector<std::string> tool_argv{options.tool};
      tool_argv.insert(tool_argv.end(), c.tool_args.begin(), c.tool_args.end());
      const long searches_before = SearchesStarted(options);
      const Measurement tool = MedianOf(options.runs, tool_argv, env);
      const long searches =
          (SearchesStarted(options) - searches_before - 1) / options.runs;
      const std::vector<std::string> floor_argv{
          "ldapsearch", "-LLL", "-x", "-o", "ldif-wrap=no",
          "-H", "ldaps://127.0.0.1:" + std::to_string(proxy.port()),
          "-D", options.bind_dn, "-w", options.bind_password,
          "-b", c.floor_branch, "-s", "sub", "(objectClass=posixAccount)",
          "objectClass", "cn", "dn", "createTimestamp", "modifyTimestamp", "displayName", "mail"};
      const Measurement floor = MedianOf(options.runs, floor_argv, env);
      // Stored before the row is printed, so the 0 ms rows show 1.00 in the "vs. 0 ms" column.
      if (delay == 0) loopback_wall[c.name] = tool.wall_seconds;
      // In seconds: 2000 members at a 10 ms round trip give 20 s.
      const double sequential_bound = c.members * round_trip;
      std::printf("| %s | %d ms | %.2f ms | %.3f s | %.3f s | %.2f | %.2f | %.1f s | %.0f× | %.1f µs | %.1f MiB | %ld |\n",
                  c.name.c_str(), delay, round_trip * 1e3, tool.wall_seconds, floor.wall_seconds,
                  tool.wall_seconds / floor.wall_seconds,
                  tool.wall_seconds / loopback_wall[c.name], sequential_bound,
                  sequential_bound / tool.wall_seconds, tool.cpu_seconds / c.members * 1e6,
                  static_cast<double>(tool.peak_rss_kib) / 1024.0, searches);
      // Shows each row as soon as its case ends, even when output goes to a pipe or file and is
      // fully buffered.
      std::fflush(stdout);
    }
  }

  // Peak memory against the size of one long description, in both report forms.
  std::vector<std::string> env = base_env;
  // No proxy here: only memory is reported, so the tool connects straight to the server.
  env.push_back("ZELK_LDAP_SERVER=127.0.0.1");
  env.push_back("ZELK_LDAP_SERVER_PORT=" + std::to_string(options.slapd_port));
  env.push_back("ZELK_LDAP_BINDDN=" + options.bind_dn);
  env.push_back("ZELK_LDAP_BINDPASS=" + options.bind_password);
  std::printf("\n| description of %.0f MiB | peak RSS | peak RSS / description |\n|---|---|---|\n",
              options.description_mib);
  for (const auto& [name, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"table", {"members", options.description_group}},
           {"JSON", {"--json", "members", options.description_group}}}) {
    std::vector<std::string> tool_argv{options.tool};
    tool_argv.insert(tool_argv.end(), args.begin(), args.end());
    const Measurement tool = MedianOf(options.runs, tool_argv, env);
    // ru_maxrss is in KiB on Linux: 204800 gives 200 MiB, a ratio of 2.00 for a 100 MiB
    // description.
    const double mib = static_cast<double>(tool.peak_rss_kib) / 1024.0;
    std::printf("| %s | %.1f MiB | %.2f |\n", name.c_str(), mib, mib / options.description_mib);
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "benchmark failed: %s\n", e.what());
  return 1;
}
