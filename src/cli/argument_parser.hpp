// Reads one command's share of the arguments: its options, positionals and subcommand word.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/node.hpp"

namespace cli {

// What one command's arguments held.
struct LevelArguments {
  std::vector<std::string> positionals;  // white space trimmed, in order
  const Node* subcommand = nullptr;      // the child that the first positional names
  std::span<const std::string> rest;     // the arguments after the child's word
  std::vector<const Option*> given;      // options given, in order of first appearance
  // Where the values of secret options were read: the argument and the value's offset in it.
  std::vector<std::pair<const std::string*, std::size_t>> secrets;
};

// Reads `args` for `node`, knowing the options in `known` (earlier entries win a name).
// Stores each value into its option's destination as it is read. Stops at the first
// positional when it names a child of `node`, and at an empty or blank positional or
// a lone "-". Fails with the usage problem (undefined option, missing or unparsable value).
Result<LevelArguments> ParseLevel(const Node& node, const std::vector<const Option*>& known,
                                  std::span<const std::string> args);

}  // namespace cli
