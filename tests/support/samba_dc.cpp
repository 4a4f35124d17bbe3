// Starts and stops throw-away Samba domain controllers through the fixture script.
#include "support/samba_dc.hpp"

#include <unistd.h>

#include <stdexcept>

#include "support/slapd_server.hpp"

namespace testsupport {

namespace {

// Provisioning a domain takes up to a minute on a busy machine, and a start may first wait for
// another test program that is provisioning the same cache.
constexpr int kScriptTimeoutSeconds = 600;

ProgramResult RunScript(const std::vector<std::string>& args) {
  std::vector<std::string> script_args = {FixturePath("samba_dc.sh")};
  script_args.insert(script_args.end(), args.begin(), args.end());
  return RunProgram("/bin/bash", script_args, BaseEnvironment(), "", kScriptTimeoutSeconds);
}

bool OnPath(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

std::string WhyNoDomainController() {
  if (geteuid() != 0) return "a domain controller needs root";
  if (!OnPath("unshare") || !OnPath("nsenter")) {
    return "a domain controller needs unshare and nsenter";
  }
  return "";
}

SambaDomainController::SambaDomainController(const std::string& ldif,
                                             const std::string& cache_dir) {
  ProgramResult started = RunScript({"start", dir_.path(), ldif, "--cache", cache_dir});
  if (started.status != 0) {
    // A script cut short by the time limit may leave a server behind.
    RunScript({"stop", dir_.path()});
    throw std::runtime_error("samba did not start: " + started.err);
  }
  pid_ = std::stoi(started.out);
}

SambaDomainController::~SambaDomainController() { RunScript({"stop", dir_.path()}); }

ProgramResult SambaDomainController::RunZelk(const std::vector<std::string>& args,
                                             const Environment& env) const {
  std::vector<std::string> inside = {"--net=/proc/" + std::to_string(pid_) + "/ns/net", "--",
                                     ZelkBinary()};
  inside.insert(inside.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/nsenter", inside, env);
}

const SambaDomainController& TestDomainController() {
  static const SambaDomainController controller{FixturePath("samba_directory.ldif"),
                                                ZELK_TEST_CACHE_DIR};
  return controller;
}

}  // namespace testsupport
