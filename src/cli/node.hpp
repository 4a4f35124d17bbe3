// The tree a run works on: the program's commands with the framework's additions.
#pragma once

#include <string_view>
#include <vector>

#include "cli/command.hpp"

namespace cli {

// What a node does when it is the command that runs.
enum class NodeRole { Program, Help, Completion };

// One command of the run's tree. `command.subcommands` is empty; `children` holds them.
struct Node {
  Command command;
  NodeRole role = NodeRole::Program;
  std::vector<Node> children;
};

// The values the framework's own options store into.
struct FrameworkSwitches {
  bool help = false;
  bool version = false;
};

// Builds the run's tree from `app`: every program command gets the option help and a help
// command; the root also gets the option version and the hidden completion command.
// The help and version options store into `switches`. Never fails.
Node BuildNodeTree(const App& app, FrameworkSwitches& switches);

// The child whose name or an alias is `word`, hidden ones included; null when none is.
const Node* FindChild(const Node& node, std::string_view word);

}  // namespace cli
