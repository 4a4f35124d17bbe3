// Reads one command's share of the arguments: its options, positionals and subcommand word.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cli/node.hpp"

namespace cli {

// What one command's arguments held.
struct LevelArguments {
  std::vector<std::string> positionals;  // white space trimmed, in order
  const Node* subcommand = nullptr;      // the child that the first positional names
  std::span<const std::string> rest;     // the arguments after the child's word
  std::vector<const Option*> given;      // options given, in order of first appearance
};

// Told where the value of a secret option was read, as soon as it is read: the argument that
// holds it and the value's offset in it.
using SecretSink = std::function<void(const std::string& argument, std::size_t offset)>;

// Reads `args` for `node`, knowing the options in `known` (earlier entries win a name).
// Stores each value into its option's destination as it is read. Stops at the first
// positional when it names a child of `node`, and at an empty or blank positional or
// a lone "-". Hands every place a secret value was read to `on_secret` (when set), also when a
// later argument fails. Fails with the usage problem (undefined option, missing or unparsable
// value); a problem never shows a secret value, not even one glued to the option's name.
Result<LevelArguments> ParseLevel(const Node& node, const std::vector<const Option*>& known,
                                  std::span<const std::string> args,
                                  const SecretSink& on_secret = {});

}  // namespace cli
