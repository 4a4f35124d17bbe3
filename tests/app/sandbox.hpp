// Runs the real binary with a controlled environment and a fresh temporary HOME.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace apptest {

class Sandbox {
 public:
  // The base environment, HOME set to the sandbox, then `extra` on top.
  testsupport::Environment Env(const testsupport::Environment& extra = {}) const {
    testsupport::Environment env = testsupport::BaseEnvironment();
    env["HOME"] = home_.path();
    for (const auto& [name, value] : extra) env[name] = value;
    return env;
  }

  testsupport::ProgramResult Run(const std::vector<std::string>& args,
                                 const testsupport::Environment& extra = {}) const {
    return testsupport::RunZelk(args, Env(extra));
  }

  // Writes the user's configuration file below HOME.
  void WriteUserConfig(const std::string& content) const {
    home_.WriteFile(".config/zelk-ldap-query.yaml", content);
  }

  const std::string& home() const { return home_.path(); }

 private:
  testsupport::TempDir home_;
};

// A server setting for runs that are meant to stop at the configuration check: should one get
// further, it dials loopback and never the built-in default server.
inline const testsupport::Environment kLoopbackServer = {{"ZELK_LDAP_SERVER", "127.0.0.1"}};

}  // namespace apptest
