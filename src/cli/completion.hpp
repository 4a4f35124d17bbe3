// The candidates printed when the shell asks what may follow the words typed so far.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/node.hpp"

namespace cli {

// The marker that, as the last argument, turns a call into a completion request.
inline constexpr std::string_view kCompletionMarker = "--generate-shell-completion";

// True when `args` ends with the marker and no "--" comes before it.
bool IsCompletionRequest(std::span<const std::string> args);

// One line per candidate for the word after the commands of `node`. With `partial` (an
// option being typed, dashes included): the first names of the node's own options that
// begin with it (dashes removed) and are longer. Otherwise the names of its listed
// children. With `describe`, each candidate is followed by ":" and its usage.
std::string CompletionCandidates(const Node& node, std::optional<std::string_view> partial,
                                 bool describe);

}  // namespace cli
