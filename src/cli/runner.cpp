// Walks the arguments down the command tree and dispatches to help, version, completion or
// the action of the command they name.
#include "cli/runner.hpp"

#include <algorithm>
#include <vector>

#include "cli/argument_parser.hpp"
#include "cli/completion.hpp"
#include "cli/completion_scripts.hpp"
#include "cli/help_text.hpp"
#include "cli/option_values.hpp"
#include "cli/usage_messages.hpp"
#include "text/control_characters.hpp"

namespace cli {
namespace {

constexpr int kStatusFatal = 1;
constexpr int kStatusNoCommand = 3;

RunOutcome Fatal(std::string diagnostic) { return {kStatusFatal, std::move(diagnostic)}; }
RunOutcome NoCommand(std::string_view word) { return {kStatusNoCommand, NoHelpTopicMessage(word)}; }

// Defaults are stored before a command's arguments are read, so values that no argument
// or environment variable sets are the defaults.
void StoreDefaults(const Node& node) {
  for (const Option& option : node.command.options) StoreValue(option, option.default_value);
}

// A command knows its own options and the root's; its own win a shared name.
std::vector<const Option*> KnownOptions(const Node& node, const Node& root) {
  std::vector<const Option*> known;
  for (const Option& option : node.command.options) known.push_back(&option);
  if (&node != &root) {
    for (const Option& option : root.command.options) known.push_back(&option);
  }
  return known;
}

// Fills options that the command line did not give from their environment variables.
// An empty variable sets a text option and is ignored for other kinds.
Result<void> ApplyEnvironment(std::span<const Node* const> lineage,
                              const std::vector<const Option*>& given, const RunContext& context) {
  for (const Node* node : lineage) {
    for (const Option& option : node->command.options) {
      if (option.env_var.empty() || std::ranges::find(given, &option) != given.end()) continue;
      const std::optional<std::string> text = context.lookup_env(option.env_var);
      if (!text) continue;
      if (text->empty() && !std::holds_alternative<std::string>(option.default_value)) continue;
      auto value = ParseOptionText(option, *text);
      if (!value) {
        return std::unexpected(Error::Plain(EnvironmentValueMessage(
            *text, KindName(option), option.env_var, option.name, value.error().text)));
      }
      StoreValue(option, *value);
    }
  }
  return {};
}

// The command that `words` lead to, reading them level by level until one fails or names no
// child; tells `on_secret` where secret values were read.
const Node& CommandOfWords(const Node& root, std::span<const std::string> words,
                           const SecretSink& on_secret) {
  const Node* node = &root;
  for (;;) {
    StoreDefaults(*node);
    auto level = ParseLevel(*node, KnownOptions(*node, root), words, on_secret);
    if (!level || level->subcommand == nullptr) return *node;
    node = level->subcommand;
    words = level->rest;
  }
}

RunOutcome Complete(const Node& root, std::span<const std::string> words,
                    const RunContext& context) {
  // Every typed word is read for secrets, the one being completed as well: after --bindpw it
  // is the password, even when it begins with a dash.
  CommandOfWords(root, words, context.hide_secret);
  std::optional<std::string_view> partial;
  if (!words.empty() && words.back().starts_with('-')) {
    partial = words.back();
    words = words.first(words.size() - 1);
  }
  const Node* node = &CommandOfWords(root, words, {});
  const bool describe = context.lookup_env("SHELL").value_or("").ends_with("zsh");
  context.out << CompletionCandidates(*node, partial, describe);
  return {};
}

// The help command: help on its parent, or on the parent's child that the topic names.
RunOutcome RunHelpCommand(const App& app, std::span<const Node* const> lineage,
                          const std::vector<std::string>& topics, const RunContext& context) {
  std::vector<const Node*> parent(lineage.begin(), lineage.end() - 1);
  if (topics.empty()) {
    context.out << (parent.size() == 1 ? RootHelp(app, *parent[0]) : CommandHelp(app, parent));
    return {};
  }
  const Node* topic = FindChild(*parent.back(), topics[0]);
  if (topic == nullptr) return NoCommand(topics[0]);
  parent.push_back(topic);
  context.out << NamedCommandHelp(parent);
  return {};
}

}  // namespace

RunOutcome RunCommandLine(const App& app, std::span<const std::string> args,
                          const RunContext& context) {
  FrameworkSwitches switches;
  const Node root = BuildNodeTree(app, switches);
  if (IsCompletionRequest(args)) return Complete(root, args.first(args.size() - 1), context);

  std::vector<const Node*> lineage{&root};
  std::vector<const Option*> given;
  LevelArguments level;
  for (std::span<const std::string> rest = args;;) {
    const Node& node = *lineage.back();
    StoreDefaults(node);
    auto parsed = ParseLevel(node, KnownOptions(node, root), rest, context.hide_secret);
    if (!parsed) {
      context.err << IncorrectUsageMessage(EscapeDiagnosticText(parsed.error().text));
      if (lineage.size() == 1) context.out << RootHelp(app, root);
      return Fatal(parsed.error().text);
    }
    level = std::move(*parsed);
    for (const Option* option : level.given) {
      if (std::ranges::find(given, option) == given.end()) given.push_back(option);
    }
    if (lineage.size() == 1 && switches.help) {
      // Help before the command word: on the command it names, if any.
      if (level.subcommand != nullptr) {
        const Node* const named[] = {&root, level.subcommand};
        context.out << NamedCommandHelp(named);
      } else if (!level.positionals.empty()) {
        return NoCommand(level.positionals[0]);
      } else {
        context.out << RootHelp(app, root);
      }
      return {};
    }
    if (lineage.size() == 1 && switches.version) {
      context.out << root.command.name << " version " << app.version << "\n";
      return {};
    }
    if (switches.help || level.subcommand == nullptr) break;
    lineage.push_back(level.subcommand);
    rest = level.rest;
  }

  const Node& node = *lineage.back();
  // Environment values are read before any command runs, also before the root reports a
  // word that names no command.
  if (auto applied = ApplyEnvironment(lineage, given, context); !applied) {
    return Fatal(applied.error().text);
  }
  if (!node.command.action && node.role == NodeRole::Program && !level.positionals.empty()) {
    return NoCommand(level.positionals[0]);
  }
  for (const Option* option : given) {
    if (!option->action) continue;
    if (auto done = option->action(); !done) return Fatal(done.error().text);
  }
  if (switches.help || (node.role == NodeRole::Program && !node.command.action)) {
    context.out << (lineage.size() == 1 ? RootHelp(app, root) : CommandHelp(app, lineage));
    return {};
  }
  if (node.role == NodeRole::Help) return RunHelpCommand(app, lineage, level.positionals, context);
  if (node.role == NodeRole::Completion) {
    auto script = CompletionScript(level.positionals, root.command.name);
    if (!script) return Fatal(script.error().text);
    context.out << *script;
    return {};
  }
  if (auto done = node.command.action(Invocation{level.positionals, context.out}); !done) {
    return Fatal(done.error().text);
  }
  return {};
}

}  // namespace cli
