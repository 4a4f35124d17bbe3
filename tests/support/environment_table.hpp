// Environment lookups over a fixed table of variables, for tests of environment decisions.
#pragma once

#include <functional>
#include <map>
#include <optional>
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

// Returns a lookup that answers from `variables` and gives nothing for a variable not in it,
// so "set but empty" stays distinct from "not set".
inline std::function<std::optional<std::string>(const std::string&)> OptionalLookup(
    const Variables& variables) {
  return [&variables](const std::string& name) {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
}

// Returns "NAME=value " for each variable, to name a failing case.
inline std::string Describe(const Variables& variables) {
  std::string shown;
  for (const auto& [name, value] : variables) shown += name + "=" + value + " ";
  return shown;
}

}  // namespace testsupport
