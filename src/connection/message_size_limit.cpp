// Refuses answers above the size limit as soon as their length arrives.
#include "connection/message_size_limit.hpp"

#include <ldap.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

#include "connection/answer_silence.hpp"
#include "connection/result_error.hpp"
#include "connection/socket_layers.hpp"

namespace {

// Protocol operations that carry part of an answer rather than its end: a search entry, a
// search reference and an intermediate response.
constexpr int kSearchEntry = 0x64;
constexpr int kSearchReference = 0x73;
constexpr int kIntermediateResponse = 0x79;

// Follows the stream of messages, each a tag byte, a length (one byte below 0x80, else 0x80
// plus the count of the big-endian length bytes that follow) and that many bytes of content,
// which begins with the message ID (an integer: tag 0x02, a length of 1 to 4, its bytes) and
// the tag of the protocol operation. The bytes of messages for requests that await an answer,
// and their final answers, are progress for the silence watch.
struct Framing {
  enum class Stage {
    kTag, kFirstLength, kLength, kIdTag, kIdLength, kId, kOperation, kContent, kUnframed
  } stage = Stage::kTag;
  int length_bytes = 0;      // length bytes still to come in kLength, ID bytes in kId
  std::uint64_t length = 0;  // the length read so far, then the content still to come
  std::int64_t id = 0;
  bool awaited = false;       // the message answers an outstanding request
  std::size_t unclaimed = 0;  // bytes of the message read before its ID was known
  MessageSizeLimit* limit = nullptr;
  AnswerSilence* silence = nullptr;
  bool refused = false;

  // Reads `count` bytes; returns how many of them come before a refused length's message.
  std::size_t Read(const unsigned char* bytes, std::size_t count) {
    std::size_t progress = 0;  // bytes of this read that belong to awaited answers
    for (std::size_t at = 0; at < count; ++at) {
      const std::size_t start = at;
      if (stage == Stage::kTag) {
        awaited = false;
        unclaimed = 0;
      }
      if (stage != Stage::kContent && stage != Stage::kUnframed) {
        ++(awaited ? progress : unclaimed);
      }
      switch (stage) {
        case Stage::kTag:
          message_start = start;
          stage = Stage::kFirstLength;
          break;
        case Stage::kFirstLength:
          if (bytes[at] < 0x80) {
            Begin(bytes[at]);
          } else if (bytes[at] == 0x80 || (bytes[at] & 0x7f) > 8) {
            stage = Stage::kUnframed;  // not a length this client reads; it refuses the message
          } else {
            length_bytes = bytes[at] & 0x7f;
            length = 0;
            stage = Stage::kLength;
          }
          break;
        case Stage::kLength:
          length = (length << 8) | bytes[at];
          if (--length_bytes == 0) {
            if (length > kMaxAnswerBytes) {
              refused = true;
              limit->NoteRefused(length);
              silence->NoteAnswerBytes(progress);
              return message_start;
            }
            Begin(length);
          }
          break;
        case Stage::kIdTag:
          Inside(bytes[at] == 0x02 ? Stage::kIdLength : Stage::kContent);
          break;
        case Stage::kIdLength:
          length_bytes = bytes[at];
          id = 0;
          Inside(length_bytes >= 1 && length_bytes <= 4 ? Stage::kId : Stage::kContent);
          break;
        case Stage::kId:
          id = (id << 8) | bytes[at];
          Inside(--length_bytes == 0 ? Stage::kOperation : Stage::kId);
          if (stage == Stage::kOperation && silence->Outstanding(static_cast<int>(id))) {
            awaited = true;
            progress += unclaimed;
          }
          break;
        case Stage::kOperation:
          operation = bytes[at];
          Inside(Stage::kContent);
          break;
        case Stage::kContent: {
          const std::uint64_t skip = std::min<std::uint64_t>(length, count - at);
          if (awaited) progress += skip;
          length -= skip;
          at += skip - 1;
          if (length == 0) End();
          break;
        }
        case Stage::kUnframed:
          silence->NoteAnswerBytes(progress);
          return count;
      }
    }
    message_start = 0;
    silence->NoteAnswerBytes(progress);
    return count;
  }

  void Begin(std::uint64_t content) {
    length = content;
    stage = content == 0 ? Stage::kTag : Stage::kIdTag;
  }

  // Moves on to `next` after one byte of the content; at its end the message is over.
  void Inside(Stage next) {
    stage = next;
    if (--length == 0) End();
  }

  void End() {
    const bool final_answer = stage == Stage::kContent && operation != kSearchEntry &&
                              operation != kSearchReference && operation != kIntermediateResponse;
    if (awaited && final_answer) silence->NoteCompleted(static_cast<int>(id));
    stage = Stage::kTag;
  }

  int operation = 0;
  std::size_t message_start = 0;  // where the message being framed began in the current read
};

int FramingSetup(Sockbuf_IO_Desc* layer, void* arg) {
  auto* limit = static_cast<MessageSizeLimit*>(arg);
  layer->sbiod_pvt = new Framing{.limit = limit, .silence = &limit->silence()};
  return 0;
}
int FramingRemove(Sockbuf_IO_Desc* layer) {
  delete static_cast<Framing*>(layer->sbiod_pvt);
  return 0;
}
// The bytes before a refused message still reach the client; then every read fails, and the
// client gives up the connection without reserving anything for the claimed length.
ber_slen_t FramingRead(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  auto* framing = static_cast<Framing*>(layer->sbiod_pvt);
  if (framing->refused) {
    errno = EMSGSIZE;
    return -1;
  }
  const ber_slen_t got = LBER_SBIOD_READ_NEXT(layer, buffer, length);
  if (got <= 0) return got;
  const std::size_t passed = framing->Read(static_cast<unsigned char*>(buffer),
                                           static_cast<std::size_t>(got));
  if (passed > 0) return static_cast<ber_slen_t>(passed);
  errno = EMSGSIZE;
  return -1;
}
Sockbuf_IO framing_layer{&FramingSetup, &FramingRemove, &PassControl,
                         &FramingRead,  &PassWrite,     &CloseNothing};

int Connected(LDAP*, Sockbuf* socket, LDAPURLDesc*, sockaddr*, ldap_conncb* self) {
  // The client's own limit stays as a guard behind the length reader.
  ber_len_t limit = kMaxAnswerBytes;
  if (ber_sockbuf_ctrl(socket, LBER_SB_OPT_SET_MAX_INCOMING, &limit) != 1) return -1;
  return ber_sockbuf_add_io(socket, &framing_layer, kMessageFramingLevel, self->lc_arg);
}

void Closed(LDAP*, Sockbuf*, ldap_conncb*) {}

}  // namespace

MessageSizeLimit::MessageSizeLimit(AnswerSilence& silence)
    : silence_(silence),
      callbacks_(std::make_unique<ldap_conncb>(ldap_conncb{&Connected, &Closed, this})) {}

MessageSizeLimit::~MessageSizeLimit() = default;

ldap_conncb* MessageSizeLimit::Callbacks() { return callbacks_.get(); }

std::optional<Error> MessageSizeLimit::RefusalError() const {
  if (!refused_) return std::nullopt;
  return LDAPReadError("the server's answer of " + std::to_string(refused_length_.load()) +
                       " bytes is larger than the " +
                       std::to_string(kMaxAnswerBytes / (1024 * 1024)) + " MiB limit");
}

void MessageSizeLimit::NoteRefused(std::uint64_t length) {
  refused_length_ = length;
  refused_ = true;
}
