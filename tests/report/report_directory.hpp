// The report directory of the end-to-end report tests: the environment of a run against it,
// and the reports it gives that more than one test compares with.
#pragma once

#include <string>
#include <string_view>

#include "support/run_program.hpp"
#include "support/slapd_server.hpp"

namespace reporttest {

// Every time stamp of the report directory lies in the year 1700 (or 9999), so its age is
// clamped to the longest duration and the text never changes.
inline constexpr std::string_view kOldTime = "292.5 years ago   (1700-01-01 00:00:00 UTC)";

// A run against the report directory: the base environment (TZ=UTC, LANG=C.UTF-8), `home`,
// the directory's CA and the query account; nothing about colour.
inline testsupport::Environment ReportEnvironment(const testsupport::TempDir& home) {
  const testsupport::SlapdServer& directory = testsupport::ReportDirectory();
  auto env = testsupport::BaseEnvironment();
  env["HOME"] = home.path();
  env["LDAPTLS_CACERT"] = directory.ca_file();
  env["ZELK_LDAP_SERVER"] = "127.0.0.1";
  env["ZELK_LDAP_SERVER_PORT"] = std::to_string(directory.port());
  env["ZELK_LDAP_BINDDN"] = testsupport::kQueryDN;
  env["ZELK_LDAP_BINDPASS"] = testsupport::kQueryPassword;
  return env;
}

// `members lonely` without colour: a group without description and members; `description` is
// what the heading shows between the parentheses.
inline std::string LonelyReport(std::string_view description = "") {
  return "\n"
         "👥 lonely (" + std::string(description) + ") ∑:0 📅 " + std::string(kOldTime) + "\n"
         "\n"
         "Account   Displayname   E-Mail   Last Modification   \n"
         "───────   ───────────   ──────   ─────────────────   \n"
         "                               \n"
         "No members found in this group.\n"
         "\n";
}

// The rows of `groups cutter` with TermWidth 160: the longest name has 10 bytes and the time
// stamps 43, so a description may hold 97 bytes. 97 bytes stay whole; 98 are cut to 96 and
// "…"; in the third the cut after 96 bytes would split "語", which is dropped whole.
inline std::string CutterRowsAtWidth160() {
  const std::string time = std::string(kOldTime) + "   \n";
  return "cut-exact    " + std::string(97, 'a') + "   " + time +
         "cut-inside   " + std::string(94, 'c') + "…     " + time +
         "cut-over     " + std::string(96, 'b') + "…   " + time;
}

}  // namespace reporttest
