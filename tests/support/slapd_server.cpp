// Starts and stops throw-away slapd instances through the fixture script.
#include "support/slapd_server.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace testsupport {

namespace {

ProgramResult RunScript(const std::vector<std::string>& args) {
  // A start that outlasts 60 seconds is killed and comes back with status 137 (128 + 9), which the
  // constructor treats like any other failed start.
  return RunProgram("/bin/bash", args, BaseEnvironment(), "", 60);
}

}  // namespace

std::string FixturePath(const std::string& name) {
  return std::string(ZELK_SOURCE_DIR) + "/tests/fixtures/" + name;
}

std::string BelowConfiguredSuffix(std::string text) {
  static constexpr std::string_view kFixtureSuffix = "dc=example,dc=org";
  const std::string_view configured = ConfiguredDomainComponents();
  // The search resumes behind the inserted text, so a configured suffix that itself contains the
  // fixture suffix is not replaced again and the loop ends. When both are the same 17 bytes, a
  // match at 9 is followed by a search from 26.
  for (auto at = text.find(kFixtureSuffix); at != std::string::npos;
       at = text.find(kFixtureSuffix, at + configured.size())) {
    text.replace(at, kFixtureSuffix.size(), configured);
  }
  return text;
}

SlapdServer::SlapdServer(const SlapdOptions& options) {
  std::vector<std::string> args = {FixturePath("slapd.sh"), "start", dir_.path(), options.ldif};
  if (!options.extra_config.empty()) args.insert(args.end(), {"--extra-config", options.extra_config});
  if (!options.access.empty()) args.insert(args.end(), {"--access", options.access});
  if (!options.ca_dir.empty()) args.insert(args.end(), {"--ca", options.ca_dir});
  if (!options.san.empty()) args.insert(args.end(), {"--san", options.san});
  if (!options.suffix.empty()) args.insert(args.end(), {"--suffix", options.suffix});
  if (options.dates == CertificateDates::Expired) args.push_back("--expired");
  if (options.dates == CertificateDates::NotYetValid) args.push_back("--not-yet-valid");
  if (options.plain) args.push_back("--plain");
  if (options.log) args.push_back("--log");
  ProgramResult started = RunScript(args);
  if (started.status != 0) throw std::runtime_error("slapd did not start: " + started.err);
  // On success the script's standard output must begin with the port number; std::stoi throws when
  // it finds none.
  port_ = std::stoi(started.out);
  ca_file_ = (options.ca_dir.empty() ? dir_.path() : options.ca_dir) + "/ca.pem";
}

// Members are destroyed after this body, so the directory still exists while the script stops the
// server.
SlapdServer::~SlapdServer() { RunScript({FixturePath("slapd.sh"), "stop", dir_.path()}); }

namespace {

// The test directory together with this process's trust in its CA.
struct TrustedDirectory {
  // A member is initialised before the constructor body runs, so the server is up and its CA path
  // known when LDAPTLS_CACERT is set.
  SlapdServer server{{FixturePath("directory.ldif"), FixturePath("limits.conf"), "", ""}};
  TrustedDirectory() { setenv("LDAPTLS_CACERT", server.ca_file().c_str(), 1); }
};

}  // namespace

const SlapdServer& TestDirectory() {
  static const TrustedDirectory directory;
  return directory.server;
}

const SlapdServer& ReportDirectory() {
  static const SlapdServer server{{FixturePath("reports.ldif"), "", "", ""}};
  return server;
}

}  // namespace testsupport
