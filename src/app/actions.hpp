// The actions of the tool's commands.
#pragma once

#include "app/query_options.hpp"
#include "cli/command.hpp"
#include "config/config.hpp"

// Lists the groups of the account named by the first argument. Ends the process through
// LogFatal on a missing setting or a missing argument.
Result<void> GroupsAction(const cli::Invocation& invocation, const Config& config,
                          const QueryOptions& query_options);

// Lists the members of the group named (or, with Wildcard, partly named) by the first
// argument. Ends the process through LogFatal on a missing setting or a missing argument.
Result<void> MembersAction(const cli::Invocation& invocation, const Config& config,
                           const QueryOptions& query_options);

// Writes the configuration template to the invocation's output as it is; returns the
// template writer's error.
Result<void> DumpConfigYAMLAction(const cli::Invocation& invocation);
