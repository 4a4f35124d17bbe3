// Connects a run to the process's standard streams and environment.
#include "cli/run_context.hpp"

#include <cstdlib>
#include <iostream>

namespace cli {

RunContext ProcessRunContext() {
  return RunContext{std::cout, std::cerr,
                    [](const std::string& name) -> std::optional<std::string> {
                      const char* value = std::getenv(name.c_str());
                      if (value == nullptr) return std::nullopt;
                      return std::string(value);
                    }};
}

}  // namespace cli
