// Lists subcommand and option names for the shell's completion function.
#include "cli/completion.hpp"

#include <algorithm>

namespace cli {

bool IsCompletionRequest(std::span<const std::string> args) {
  if (args.empty() || args.back() != kCompletionMarker) return false;
  const auto before = args.first(args.size() - 1);
  // After a "--" ParseLevel reads no more options, so the marker there is plain argument text.
  return std::ranges::find(before, "--") == before.end();
}

std::string CompletionCandidates(const Node& node, std::optional<std::string_view> partial,
                                 bool describe) {
  std::string lines;
  const auto add = [&](const std::string& candidate, const std::string& usage) {
    lines += candidate + (describe ? ":" + usage : "") + "\n";
  };
  if (partial) {
    std::string_view typed = *partial;
    // For dashes alone or empty text the search gives npos; the clamp to the size then leaves an
    // empty prefix, which every named option matches.
    typed.remove_prefix(std::min(typed.find_first_not_of('-'), typed.size()));
    for (const Option& option : node.command.options) {
      // With an option "json", "--js" is offered "--json", while a fully typed "--json" gets
      // nothing for it.
      if (option.name.size() > typed.size() && option.name.starts_with(typed)) {
        add((option.name.size() == 1 ? "-" : "--") + option.name, option.usage);
      }
    }
    return lines;
  }
  // Reached only without `partial`, so subcommands and options never mix in one answer.
  for (const Node& child : node.children) {
    if (!child.command.hidden) add(child.command.name, child.command.usage);
  }
  return lines;
}

}  // namespace cli
