// The OSC 11 exchange: the query, then a cursor position request that every terminal answers,
// so a terminal that ignores the query still ends the wait after one exchange.
#include "report/background_query.hpp"

#include <vector>

namespace {

constexpr char kEscape = '\x1b';
constexpr std::size_t kLongestReply = 26;
// The most bytes read and dropped to get past a broken reply.
constexpr std::size_t kDropLimit = 4096;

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

// How reading one reply ended.
enum class ReplyEnd { Complete, TimedOut, Garbled };

// Reads one reply into `reply`, keeping at most kLongestReply bytes. A reply that starts but
// grows longer is still read up to its end (at most kDropLimit bytes) and dropped, so no part
// of it is left for the shell.
ReplyEnd ReadReply(Terminal& terminal, std::string& reply) {
  const std::optional<char> start = terminal.ReadByte(kReplyByteTimeoutMs);
  if (!start) return ReplyEnd::TimedOut;
  if (*start != kEscape) return ReplyEnd::Garbled;
  const std::optional<char> kind = terminal.ReadByte(kReplyByteTimeoutMs);
  if (!kind) return ReplyEnd::TimedOut;
  if (*kind != ']' && *kind != '[') return ReplyEnd::Garbled;
  reply = {kEscape, *kind};
  bool overlong = false;
  for (std::size_t count = reply.size(); count < kDropLimit; ++count) {
    const std::optional<char> byte = terminal.ReadByte(kReplyByteTimeoutMs);
    if (!byte) return ReplyEnd::TimedOut;
    if (reply.size() < kLongestReply) {
      reply += *byte;
    } else {
      overlong = true;
    }
    const ReplyEnd ended = overlong ? ReplyEnd::Garbled : ReplyEnd::Complete;
    if (*kind == '[' && *byte == 'R') return ended;
    if (*kind == ']' && *byte == '\a') return ended;
    if (*kind == ']' && *byte == kEscape) {
      // The string terminator is ESC "\"; take its second byte too, so it is not left behind.
      const std::optional<char> last = terminal.ReadByte(kReplyByteTimeoutMs);
      if (!last) return ReplyEnd::TimedOut;
      if (*last != '\\') return ReplyEnd::Garbled;
      reply += *last;
      return ended;
    }
  }
  return ReplyEnd::Garbled;
}

// Reads and drops bytes through the end of the cursor position report ("R"), the last reply
// of the exchange, until a byte does not arrive in time or kDropLimit bytes are gone.
void DropThroughCursorReport(Terminal& terminal) {
  for (std::size_t dropped = 0; dropped < kDropLimit; ++dropped) {
    const std::optional<char> byte = terminal.ReadByte(kReplyByteTimeoutMs);
    if (!byte || *byte == 'R') return;
  }
}

}  // namespace

std::optional<std::string> ReadTerminalReply(Terminal& terminal) {
  std::string reply;
  if (ReadReply(terminal, reply) != ReplyEnd::Complete) return std::nullopt;
  return reply;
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
  std::string reply;
  ReplyEnd end = ReadReply(terminal, reply);
  if (end == ReplyEnd::Complete && reply[1] == ']') {
    color = ParseBackgroundReply(reply);
    reply.clear();
    end = ReadReply(terminal, reply);  // the cursor position report, not needed
  }
  // Keys typed ahead of the replies, or a broken reply, would otherwise leave the rest of the
  // exchange to the shell: read and drop it through the cursor position report, which the
  // terminal sends last. A broken cursor report has been read to its end already.
  if (end == ReplyEnd::Garbled && !reply.starts_with("\x1b[")) DropThroughCursorReport(terminal);
  terminal.RestoreMode();
  return color;
}
