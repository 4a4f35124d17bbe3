// Lays out help texts as sections: a heading line, then the body indented by three spaces.
#include "cli/help_text.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "cli/option_values.hpp"

namespace cli {
namespace {

// Turns a chain of nodes into help text. Each public function lists its headings in a fixed order
// with bodies made by the helpers, and JoinSections drops the empty ones and does all the
// indenting, so helpers return plain lines. Option and command rows pass through Columns for
// alignment. The node described is the last of the lineage, which therefore must not be empty. The
// result is returned as a string; writing it is left to the caller.
struct Section {
  std::string_view heading;
  std::string body;  // empty: the section is left out
};

constexpr std::string_view kIndent = "   ";

std::string JoinSections(const std::vector<Section>& sections) {
  std::string text;
  for (const Section& section : sections) {
    if (section.body.empty()) continue;
    // Testing the text built so far, not the section's position, keeps skipped sections from
    // leaving a blank line at the top or a double one in between.
    if (!text.empty()) text += "\n";
    text += std::string(section.heading) + ":\n";
    std::size_t start = 0;
    while (start < section.body.size()) {
      std::size_t end = section.body.find('\n', start);
      // A last line without a newline ends at the body's end, and start then passes the size and
      // stops the loop. "a\nb" and "a\nb\n" thus both give two indented lines.
      if (end == std::string::npos) end = section.body.size();
      text += std::string(kIndent) + section.body.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  return text;
}

// Two columns, the second starting two spaces after the longest entry of the first.
std::string Columns(const std::vector<std::pair<std::string, std::string>>& rows) {
  // The width must be known before the first row is written, hence two passes. For "help, h" (7)
  // and "status" (6) the padding is 2 and 3 spaces. As no entry is longer than width, the unsigned
  // subtraction cannot wrap.
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  std::string text;
  for (const auto& [first, second] : rows) {
    text += first + std::string(width - first.size() + 2, ' ') + second + "\n";
  }
  return text;
}

std::string OptionLines(std::span<const Option> options) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Option& option : options) {
    std::string names;
    std::vector<std::string> all{option.name};
    all.insert(all.end(), option.aliases.begin(), option.aliases.end());
    for (const std::string& name : all) {
      if (!names.empty()) names += ", ";
      // One-letter names get one dash, longer ones two, and the kind follows every name: a text
      // option "config" with alias "c" reads "--config string, -c string", a boolean one "--help,
      // -h".
      names += (name.size() == 1 ? "-" : "--") + name;
      if (TakesValue(option)) names += " " + std::string(KindName(option));
    }
    std::string text = option.usage;
    if (auto shown = DefaultText(option)) text += " (default: " + *shown + ")";
    if (!option.env_var.empty()) text += " [$" + option.env_var + "]";
    rows.emplace_back(std::move(names), std::move(text));
  }
  return Columns(rows);
}

std::string CommandLines(const Node& node) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Node& child : node.children) {
    // Hidden children can still be run and looked up; only the listing omits them. If none is
    // left, the body is empty and JoinSections drops COMMANDS.
    if (child.command.hidden) continue;
    std::string names = child.command.name;
    for (const std::string& alias : child.command.aliases) names += ", " + alias;
    rows.emplace_back(std::move(names), child.command.usage);
  }
  return Columns(rows);
}

std::string FullName(Lineage lineage) {
  std::string name;
  for (const Node* node : lineage) name += (name.empty() ? "" : " ") + node->command.name;
  return name;
}

std::string NameLine(Lineage lineage) {
  const std::string& usage = lineage.back()->command.usage;
  return FullName(lineage) + (usage.empty() ? "" : " - " + usage);
}

// The usage text, or the full name with placeholders for what the command accepts.
std::string UsageLine(Lineage lineage, std::string_view options_word) {
  const Node& node = *lineage.back();
  // A usage text of the command's own replaces the whole line, name and placeholders included.
  if (!node.command.usage_text.empty()) return node.command.usage_text;
  std::string line = FullName(lineage);
  if (!node.command.options.empty()) line += " [" + std::string(options_word) + "]";
  // The same test as in CommandLines, so the placeholder appears only when there are commands to
  // list.
  if (std::ranges::any_of(node.children, [](const Node& c) { return !c.command.hidden; })) {
    line += " [command [command options]]";
  }
  if (!node.command.args_usage.empty()) line += " " + node.command.args_usage;
  return line;
}

}  // namespace

std::string RootHelp(const App& app, const Node& root) {
  const Node* const lineage[] = {&root};
  return JoinSections({{"NAME", NameLine(lineage)},
                       {"USAGE", UsageLine(lineage, "global options")},
                       {"VERSION", app.version},
                       {"AUTHOR", app.author},
                       {"COMMANDS", CommandLines(root)},
                       {"GLOBAL OPTIONS", OptionLines(root.command.options)},
                       {"COPYRIGHT", app.copyright}});
}

// OPTIONS comes from the node and so includes the added help option, while GLOBAL OPTIONS comes
// from app.root, which lacks the help and version options that BuildNodeTree adds to its copy.
std::string CommandHelp(const App& app, Lineage lineage) {
  const Command& command = lineage.back()->command;
  return JoinSections({{"NAME", NameLine(lineage)},
                       {"USAGE", UsageLine(lineage, "options")},
                       {"DESCRIPTION", command.description},
                       {"OPTIONS", OptionLines(command.options)},
                       {"GLOBAL OPTIONS", OptionLines(app.root.options)}});
}

// Lists subcommands instead of global options, so it needs no App. For a help node, which has no
// options or children, both lists are empty and drop out.
std::string NamedCommandHelp(Lineage lineage) {
  const Command& command = lineage.back()->command;
  return JoinSections({{"NAME", NameLine(lineage)},
                       {"USAGE", UsageLine(lineage, "options")},
                       {"DESCRIPTION", command.description},
                       {"COMMANDS", CommandLines(*lineage.back())},
                       {"OPTIONS", OptionLines(command.options)}});
}

}  // namespace cli
