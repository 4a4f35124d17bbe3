// The actions of the tool's commands.
#pragma once

#include <chrono>

#include "app/query_options.hpp"
#include "cli/command.hpp"
#include "config/config.hpp"

// Lists the groups of the account named by the first argument, over a connection whose waits
// end after `silence_bound` without progress. Ends the process through LogFatal on a missing
// setting or a missing argument.
Result<void> GroupsAction(const cli::Invocation& invocation, const Config& config,
                          const QueryOptions& query_options, std::chrono::seconds silence_bound);

// Lists the members of the group named (or, with Wildcard, partly named) by the first
// argument, over a connection like GroupsAction's. Ends the process through LogFatal on a
// missing setting or a missing argument.
Result<void> MembersAction(const cli::Invocation& invocation, const Config& config,
                           const QueryOptions& query_options, std::chrono::seconds silence_bound);

// Writes the configuration template to the invocation's output as it is; returns the
// template writer's error.
Result<void> DumpConfigYAMLAction(const cli::Invocation& invocation);
