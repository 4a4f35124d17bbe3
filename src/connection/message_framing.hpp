// Follows the stream of protocol messages above TLS: each message's head is read into a small
// value first, then its bytes are counted as progress for the silence watch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

class AnswerWatch;

// The head of one message: its tag, its length (one byte below 0x80, else 0x80 plus the count
// of the big-endian length bytes that follow) and, when the content begins with them, the
// message ID (an integer: tag 0x02, a length of 1 to 4, its bytes) and the tag of the protocol
// operation.
struct MessageHead {
  std::size_t size = 0;     // the head's bytes
  std::uint64_t rest = 0;   // the content's bytes after the head
  std::optional<int> id;    // set only together with the operation that follows it
  int operation = 0;
};

// What the first bytes of a message make of it: not enough bytes yet to tell; a length this
// client does not read, so it refuses the message; a length above kMaxAnswerBytes; or its head.
struct HeadIncomplete {};
struct HeadUnframed {};
struct HeadOversized {
  std::uint64_t length;
};
using HeadParse = std::variant<HeadIncomplete, HeadUnframed, HeadOversized, MessageHead>;

// Reads the head of the message that `bytes` begin with.
HeadParse ParseMessageHead(std::span<const unsigned char> bytes);

// The framing of one connection's incoming messages. The bytes of messages for requests that
// await an answer are progress for `watch`, but for search references and intermediate
// responses, which the client drops; and so are the final answers.
class MessageFraming {
 public:
  explicit MessageFraming(AnswerWatch& watch) : watch_(watch) {}

  // Reads the next `bytes` of the stream; returns how many of them come before the message
  // whose length was refused, all of them when none was.
  std::size_t Read(std::span<const unsigned char> bytes);

  // Whether a message's length was refused; the stream ends there.
  bool refused() const { return refused_; }

 private:
  // The longest head: tag, a length of 1 + 8 bytes, the ID's tag, length and 4 bytes, the
  // operation's tag.
  static constexpr std::size_t kLongestHead = 17;

  void EndMessage();

  AnswerWatch& watch_;
  std::array<unsigned char, kLongestHead> head_bytes_{};
  std::size_t head_filled_ = 0;      // bytes of the head read so far, before it is whole
  std::optional<MessageHead> head_;  // the head of the message whose content is being read
  bool awaited_ = false;             // the message answers an outstanding request
  bool counted_ = false;             // ... and its bytes are progress
  bool unframed_ = false;
  bool refused_ = false;
};
