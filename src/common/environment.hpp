// Reading environment variables through a replaceable lookup, so decisions can be tested.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Returns the value of an environment variable, or the empty text when it is not set.
using EnvironmentLookup = std::function<std::string(std::string_view name)>;

// Returns the value of `name` in the process's own environment, or "" when it is not set.
std::string ProcessEnvironment(std::string_view name);
