// Runs a command tree on an argument list: parsing, help, version, completion, actions.
#pragma once

#include <span>
#include <string>

#include "cli/command.hpp"
#include "cli/run_context.hpp"

namespace cli {

// How a run ended. Status 0: done (an action, help, version or completion output);
// 1: `diagnostic` is a fatal diagnostic; 3: `diagnostic` reports a command word or help
// topic that names no command.
struct RunOutcome {
  int status = 0;
  std::string diagnostic;
};

// Runs `app` on `args` (the process arguments without the program path): stores option
// defaults, parses the command line, applies environment variables to options not given,
// runs the given options' actions and then the action of the command named. Writes help,
// version and completion texts to `context.out` and the head of a usage-problem report to
// `context.err`; the caller writes the outcome's diagnostic and ends the process.
RunOutcome RunCommandLine(const App& app, std::span<const std::string> args,
                          const RunContext& context);

}  // namespace cli
