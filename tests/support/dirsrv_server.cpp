// Starts and stops throw-away 389 Directory Servers through the fixture script.
#include "support/dirsrv_server.hpp"

#include <unistd.h>

#include <stdexcept>

#include "support/slapd_server.hpp"

namespace testsupport {

namespace {

// Making an instance takes a minute on a busy machine, and a start may first wait for another
// test program that is making the same cache.
constexpr int kScriptTimeoutSeconds = 600;

ProgramResult RunScript(const std::vector<std::string>& args) {
  std::vector<std::string> script_args = {FixturePath("dirsrv.sh")};
  script_args.insert(script_args.end(), args.begin(), args.end());
  return RunProgram("/bin/bash", script_args, BaseEnvironment(), "", kScriptTimeoutSeconds);
}

}  // namespace

std::string WhyNoDirectoryServer() {
  if (geteuid() != 0) return "a 389 Directory Server needs root";
  return "";
}

DirsrvServer::DirsrvServer(const DirsrvOptions& options) {
  std::vector<std::string> args = {"start", dir_.path(), options.ldif, "--cache",
                                    ZELK_TEST_CACHE_DIR};
  if (!options.suffix.empty()) args.insert(args.end(), {"--suffix", options.suffix});
  if (options.size_limit != 0) {
    args.insert(args.end(), {"--size-limit", std::to_string(options.size_limit)});
  }
  if (options.paged_limit != 0) {
    args.insert(args.end(), {"--paged-limit", std::to_string(options.paged_limit)});
  }
  ProgramResult started = RunScript(args);
  if (started.status != 0) {
    // A script cut short by the time limit may leave a server behind.
    RunScript({"stop", dir_.path()});
    throw std::runtime_error("389 Directory Server did not start: " + started.err);
  }
  port_ = std::stoi(started.out);
}

DirsrvServer::~DirsrvServer() { RunScript({"stop", dir_.path()}); }

}  // namespace testsupport
