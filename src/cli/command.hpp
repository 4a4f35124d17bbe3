// The declarations a program hands to the command-line framework: options, commands, the app.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "common/error.hpp"

namespace cli {

// A typed option value; the alternative held by an option's default decides its kind.
using OptionValue = std::variant<bool, std::string, std::uint64_t>;

// Where a parsed value is stored; must point to the type of the option's default value.
using Destination = std::variant<std::monostate, bool*, std::string*, std::uint64_t*>;

struct Option {
  std::string name = {};
  std::vector<std::string> aliases = {};
  std::string usage = {};
  OptionValue default_value = false;
  // Replaces the default text that help derives from the default value; "" shows none.
  std::optional<std::string> default_text = {};
  std::string env_var = {};  // empty: no environment variable
  Destination destination = {};
  // Runs once after parsing when the option was given on the command line; an error ends the run.
  std::function<Result<void>()> action = {};
  // The value is a secret such as a password: the run context hides it once read.
  bool secret = false;
};

// What a command's action receives: its positional arguments and the report stream.
struct Invocation {
  std::vector<std::string> args;
  std::ostream& out;
};

// Runs a command; an error ends the run with the error's text as a fatal diagnostic.
using CommandAction = std::function<Result<void>(const Invocation&)>;

struct Command {
  std::string name = {};
  std::vector<std::string> aliases = {};
  std::string usage = {};       // one line, shown in command lists and the NAME section
  std::string usage_text = {};  // replaces the generated USAGE line when not empty
  std::string description = {};
  std::string args_usage = {};  // placeholder for positionals, ends a generated USAGE line
  bool hidden = false;          // never listed in help or completion
  std::vector<Option> options = {};
  std::vector<Command> subcommands = {};
  CommandAction action = {};  // none: the command shows its help
};

// The root command and the texts only the root help shows.
struct App {
  Command root = {};
  std::string version = {};
  std::string author = {};
  std::string copyright = {};
};

}  // namespace cli
