// Parses options with one or two dashes, "=" values, "--" and positionals for one command.
#include "cli/argument_parser.hpp"

#include <algorithm>

#include "cli/option_values.hpp"
#include "cli/usage_messages.hpp"
#include "cli/white_space.hpp"
#include "common/secret_marker.hpp"

namespace cli {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A dash followed by a letter or a second dash; "-5" and "-" are positionals.
bool LooksLikeOption(const std::string& arg) {
  return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || IsAsciiLetter(arg[1]));
}

const Option* FindOption(const std::vector<const Option*>& known, std::string_view name) {
  for (const Option* option : known) {
    if (option->name == name || std::ranges::find(option->aliases, name) != option->aliases.end()) {
      return option;
    }
  }
  return nullptr;
}

// The name of an undefined option as a problem shows it. A name that begins with the name or
// an alias of a secret option may be that option with its value glued on (`-pS3cret`), so
// everything after the longest such beginning is shown as the marker.
std::string ShownUndefinedName(const std::vector<const Option*>& known, std::string_view name) {
  std::size_t secret_prefix = 0;
  const auto consider = [&](std::string_view spelling) {
    if (name.starts_with(spelling)) secret_prefix = std::max(secret_prefix, spelling.size());
  };
  for (const Option* option : known) {
    if (!option->secret) continue;
    consider(option->name);
    for (const std::string& alias : option->aliases) consider(alias);
  }
  if (secret_prefix == 0) return std::string(name);
  return std::string(name.substr(0, secret_prefix)) + std::string(kSecretMarker);
}

}  // namespace

Result<LevelArguments> ParseLevel(const Node& node, const std::vector<const Option*>& known,
                                  std::span<const std::string> args, const SecretSink& on_secret) {
  LevelArguments level;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && LooksLikeOption(arg)) {
      const std::string_view body = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
      const std::size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      const Option* option = FindOption(known, name);
      if (option == nullptr) {
        return std::unexpected(
            Error::Plain(FlagNotDefinedMessage(ShownUndefinedName(known, name))));
      }
      std::string_view text = "true";
      if (equals != std::string_view::npos) {
        text = body.substr(equals + 1);
        if (option->secret && on_secret) on_secret(arg, arg.size() - text.size());
      } else if (TakesValue(*option)) {
        if (i + 1 == args.size()) {
          return std::unexpected(Error::Plain(FlagNeedsArgumentMessage(arg)));
        }
        text = args[++i];
        if (option->secret && on_secret) on_secret(args[i], 0);
      }
      auto value = ParseOptionText(*option, text);
      if (!value) {
        return std::unexpected(Error::Plain(InvalidFlagValueMessage(
            option->secret ? kSecretMarker : text, name, value.error().text)));
      }
      StoreValue(*option, *value);
      if (std::ranges::find(level.given, option) == level.given.end()) {
        level.given.push_back(option);
      }
      continue;
    }
    // Past this point the argument is positional; "-5" and the like end option parsing.
    if (arg.size() >= 2 && arg[0] == '-') options_ended = true;
    const std::string_view trimmed = TrimSpace(arg);
    if (trimmed.empty()) break;
    if (level.positionals.empty()) {
      if (const Node* child = FindChild(node, trimmed)) {
        level.subcommand = child;
        level.rest = args.subspan(i + 1);
        return level;
      }
    }
    level.positionals.emplace_back(trimmed);
    if (trimmed == "-") break;
  }
  return level;
}

}  // namespace cli
