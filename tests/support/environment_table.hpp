// Environment lookups over a fixed table of variables, for tests of environment decisions.
#pragma once

#include <map>
#include <string>

#include "common/environment.hpp"

namespace testsupport {

using Variables = std::map<std::string, std::string>;

// Returns a lookup that answers from `variables` and gives "" for anything else.
inline EnvironmentLookup Lookup(Variables variables) {
  return [variables = std::move(variables)](std::string_view name) {
    const auto found = variables.find(std::string(name));
    return found != variables.end() ? found->second : std::string();
  };
}

// Returns "NAME=value " for each variable, to name a failing case.
inline std::string Describe(const Variables& variables) {
  std::string shown;
  for (const auto& [name, value] : variables) shown += name + "=" + value + " ";
  return shown;
}

}  // namespace testsupport
