// Looks variables up in the process's own environment.
#include "common/environment.hpp"

#include <cstdlib>

std::string ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}
