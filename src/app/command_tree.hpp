// The tool's command tree: the root command, groups, members and dumpconfigyaml.
#pragma once

#include <chrono>

#include "app/query_options.hpp"
#include "cli/command.hpp"
#include "config/config.hpp"

// Builds the tree with option defaults read from `config` as it is now (after start-up
// loading) and `config`'s fields and `query_options` as the options' destinations; both
// must outlive the tree's run. The groups and members actions connect with `silence_bound`.
// Never fails.
cli::App BuildCommandTree(Config& config, QueryOptions& query_options,
                          std::chrono::seconds silence_bound);
