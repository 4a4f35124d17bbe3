// The OSC 11 exchange: the query, then a cursor position request that every terminal answers,
// so a terminal that ignores the query still ends the wait after one exchange.
#include "report/background_query.hpp"

#include <vector>

namespace {

constexpr char kEscape = '\x1b';
constexpr std::size_t kLongestReply = 26;

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The channel value of the first two digits of a component made only of hex digits.
std::optional<int> ComponentValue(std::string_view component) {
  if (component.size() < 2) return std::nullopt;
  for (char c : component) {
    if (!HexDigit(c)) return std::nullopt;
  }
  return *HexDigit(component[0]) * 16 + *HexDigit(component[1]);
}

}  // namespace

std::optional<std::string> ReadTerminalReply(Terminal& terminal) {
  const std::optional<char> start = terminal.ReadByte(kReplyByteTimeoutMs);
  if (start != kEscape) return std::nullopt;
  const std::optional<char> kind = terminal.ReadByte(kReplyByteTimeoutMs);
  if (kind != ']' && kind != '[') return std::nullopt;
  std::string reply{kEscape, *kind};
  while (reply.size() < kLongestReply) {
    const std::optional<char> byte = terminal.ReadByte(kReplyByteTimeoutMs);
    if (!byte) return std::nullopt;
    reply += *byte;
    if (*kind == '[' && *byte == 'R') return reply;
    if (*kind == ']' && *byte == '\a') return reply;
    if (*kind == ']' && *byte == kEscape) {
      // The string terminator is ESC "\"; take its second byte too, so it is not left behind.
      if (terminal.ReadByte(kReplyByteTimeoutMs) != '\\') return std::nullopt;
      return reply + '\\';
    }
  }
  return std::nullopt;
}

std::optional<RGB> ParseBackgroundReply(std::string_view reply) {
  constexpr std::string_view kPrefix = "\x1b]11;rgb:";
  if ((reply.size() != 24 && reply.size() != 25) || !reply.starts_with(kPrefix)) {
    return std::nullopt;
  }
  std::string_view body = reply.substr(kPrefix.size());
  if (body.ends_with("\x1b\\")) {
    body.remove_suffix(2);
  } else if (body.ends_with('\a') || body.ends_with(kEscape)) {
    body.remove_suffix(1);
  } else {
    return std::nullopt;
  }
  std::vector<int> channels;
  for (std::size_t start = 0;;) {
    const std::size_t end = body.find('/', start);
    const std::optional<int> value = ComponentValue(body.substr(start, end - start));
    if (!value) return std::nullopt;
    channels.push_back(*value);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (channels.size() != 3) return std::nullopt;
  return RGB{channels[0], channels[1], channels[2]};
}

std::optional<RGB> QueryBackgroundColor(Terminal& terminal) {
  if (!terminal.EnterQueryMode()) return std::nullopt;
  terminal.Write("\x1b]11;?\x1b\\\x1b[6n");
  std::optional<RGB> color;
  const std::optional<std::string> first = ReadTerminalReply(terminal);
  if (first && (*first)[1] == ']') {
    color = ParseBackgroundReply(*first);
    ReadTerminalReply(terminal);  // the cursor position report, not needed
  }
  terminal.RestoreMode();
  return color;
}
