// The completion scripts that make a shell ask the program for its candidates.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace cli {

// The script for the shell named by the only argument in `args` (bash, fish, pwsh or zsh),
// written for the program `program`. Fails when no shell or an unknown shell is named.
Result<std::string> CompletionScript(std::span<const std::string> args, std::string_view program);

}  // namespace cli
