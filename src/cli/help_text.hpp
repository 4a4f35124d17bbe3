// Builds the help texts: root help, command help and help on a named command.
#pragma once

#include <span>
#include <string>

#include "cli/node.hpp"

namespace cli {

// A chain of nodes from the root down to the command the text is about.
using Lineage = std::span<const Node* const>;

// The root help: NAME, USAGE, VERSION, AUTHOR, COMMANDS, GLOBAL OPTIONS and COPYRIGHT.
std::string RootHelp(const App& app, const Node& root);

// The help of `lineage.back()`: NAME, USAGE, DESCRIPTION, OPTIONS, and GLOBAL OPTIONS with
// the program's root options.
std::string CommandHelp(const App& app, Lineage lineage);

// Help on the command `lineage.back()` named by a help request: NAME, USAGE, DESCRIPTION,
// COMMANDS and OPTIONS.
std::string NamedCommandHelp(Lineage lineage);

}  // namespace cli
