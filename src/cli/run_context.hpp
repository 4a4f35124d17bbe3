// What a run of the command line reads from and writes to outside the program's own state.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct RunContext {
  std::ostream& out;  // help, version, completion output and the actions' reports
  std::ostream& err;  // the head of usage-problem reports
  // The value of an environment variable, or nothing when it is not set.
  std::function<std::optional<std::string>(const std::string&)> lookup_env;
};

// The process's own standard output, standard error and environment.
RunContext ProcessRunContext();

}  // namespace cli
