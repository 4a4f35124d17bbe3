// What a run of the command line reads from and writes to outside the program's own state.
#pragma once

#include <cstddef>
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
  // Called as soon as the value of a secret option is read, with the argument that holds it
  // and the value's offset in it, so the program can blank its own copy of the argument.
  std::function<void(const std::string& argument, std::size_t offset)> hide_secret = {};
};

// The process's own standard output, standard error and environment.
RunContext ProcessRunContext();

}  // namespace cli
