// Adds help, version and completion to the program's command tree.
#include "cli/node.hpp"

#include <algorithm>

namespace cli {
namespace {

// Copies the program's commands into a tree of nodes, adding the framework's entries on the way.
// ProgramNode recurses through the subcommands, and BuildNodeTree then extends the root alone.
// Every help option points at the same switches.help, so storing one level's defaults resets it
// for all, and the switches must outlive any use of the tree.
Option HelpOption(FrameworkSwitches& switches) {
  return Option{.name = "help",
                .aliases = {"h"},
                .usage = "show help",
                .default_value = false,
                .default_text = "",
                .destination = &switches.help};
}

Node HelpNode() {
  Node node;
  node.command.name = "help";
  node.command.aliases = {"h"};
  node.command.usage = "Shows a list of commands or help for one command";
  node.command.args_usage = "[command]";
  node.role = NodeRole::Help;
  return node;
}

Node CompletionNode(FrameworkSwitches& switches) {
  Node node;
  node.command.name = "completion";
  node.command.usage = "Output shell completion script for bash, zsh, fish, or Powershell";
  node.command.hidden = true;
  node.command.options.push_back(HelpOption(switches));
  node.role = NodeRole::Completion;
  return node;
}

Node ProgramNode(const Command& command, FrameworkSwitches& switches) {
  Node node{command, NodeRole::Program, {}};
  // The copy brought the subcommands along; they are cleared because the children built below take
  // their place.
  node.command.subcommands.clear();
  node.command.options.push_back(HelpOption(switches));
  for (const Command& sub : command.subcommands) {
    node.children.push_back(ProgramNode(sub, switches));
  }
  // Added after the program's own commands, so a program command named "help" or "h" is found
  // first by FindChild.
  node.children.push_back(HelpNode());
  return node;
}

}  // namespace

// The tree must be complete before anyone keeps pointers into it, as the runner does with nodes
// and options: a later push_back could move the elements.
Node BuildNodeTree(const App& app, FrameworkSwitches& switches) {
  Node root = ProgramNode(app.root, switches);
  root.command.options.push_back(Option{.name = "version",
                                        .aliases = {"v"},
                                        .usage = "print the version",
                                        .default_value = false,
                                        .default_text = "",
                                        .destination = &switches.version});
  root.children.push_back(CompletionNode(switches));
  return root;
}

const Node* FindChild(const Node& node, std::string_view word) {
  for (const Node& child : node.children) {
    const auto& aliases = child.command.aliases;
    if (child.command.name == word || std::ranges::find(aliases, word) != aliases.end()) {
      return &child;
    }
  }
  return nullptr;
}

}  // namespace cli
