// Reads each message's head into a MessageHead, then counts the bytes of awaited answers.
#include "connection/message_framing.hpp"

#include <algorithm>

#include "connection/answer_wait.hpp"

namespace {

// Protocol operations that carry part of an answer rather than its end: a search entry, a
// search reference and an intermediate response.
constexpr int kSearchEntry = 0x64;
constexpr int kSearchReference = 0x73;
constexpr int kIntermediateResponse = 0x79;

// What the client drops of an answer: references are not followed and intermediate responses
// not used, so however many arrive, they are no progress; a server cannot hold a lookup with
// them.
bool DroppedByTheClient(int operation) {
  return operation == kSearchReference || operation == kIntermediateResponse;
}

constexpr unsigned char kIntegerTag = 0x02;

}  // namespace

HeadParse ParseMessageHead(std::span<const unsigned char> bytes) {
  if (bytes.size() < 2) return HeadIncomplete{};
  std::size_t at = 1;  // past the tag
  std::uint64_t length = bytes[at++];
  if (length >= 0x80) {
    const std::size_t count = length & 0x7f;
    if (count == 0 || count > 8) return HeadUnframed{};
    if (bytes.size() < at + count) return HeadIncomplete{};
    length = 0;
    for (std::size_t i = 0; i < count; ++i) length = (length << 8) | bytes[at++];
    if (length > kMaxAnswerBytes) return HeadOversized{length};
  }
  const MessageHead unidentified{.size = at, .rest = length, .id = std::nullopt, .operation = 0};
  // An identified message's content holds at least the ID's tag, length and bytes, and the
  // operation's tag; a message too short for them, or with another first element, has no ID.
  if (length < 4) return unidentified;
  if (bytes.size() < at + 2) return HeadIncomplete{};
  const std::size_t id_length = bytes[at + 1];
  if (bytes[at] != kIntegerTag || id_length < 1 || id_length > 4 || length < 3 + id_length) {
    return unidentified;
  }
  const std::size_t size = at + 3 + id_length;
  if (bytes.size() < size) return HeadIncomplete{};
  std::int64_t id = 0;
  for (std::size_t i = 0; i < id_length; ++i) id = (id << 8) | bytes[at + 2 + i];
  return MessageHead{.size = size,
                     .rest = length - (3 + id_length),
                     .id = static_cast<int>(id),
                     .operation = bytes[size - 1]};
}

std::size_t MessageFraming::Read(std::span<const unsigned char> bytes) {
  std::size_t progress = 0;       // bytes of this read that belong to awaited answers
  std::size_t message_start = 0;  // where the message being framed began in this read
  std::size_t at = 0;
  while (at < bytes.size() && !unframed_) {
    if (!head_) {
      if (head_filled_ == 0) message_start = at;
      const std::size_t taken = std::min(bytes.size() - at, kLongestHead - head_filled_);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), taken,
                  head_bytes_.begin() + static_cast<std::ptrdiff_t>(head_filled_));
      const HeadParse parse = ParseMessageHead({head_bytes_.data(), head_filled_ + taken});
      if (std::holds_alternative<HeadIncomplete>(parse)) {
        head_filled_ += taken;
        at += taken;
        continue;
      }
      if (std::holds_alternative<HeadUnframed>(parse)) {
        unframed_ = true;  // the client refuses the message; nothing more is framed
        break;
      }
      if (const auto* oversized = std::get_if<HeadOversized>(&parse)) {
        refused_ = true;
        watch_.NoteRefused(oversized->length);
        watch_.NoteAnswerBytes(progress);
        return message_start;
      }
      head_ = std::get<MessageHead>(parse);
      at += head_->size - head_filled_;
      head_filled_ = 0;
      awaited_ = head_->id && watch_.Outstanding(*head_->id);
      counted_ = awaited_ && !DroppedByTheClient(head_->operation);
      if (counted_) progress += head_->size;  // with the head's bytes of earlier reads
    } else {
      const std::uint64_t skip = std::min<std::uint64_t>(head_->rest, bytes.size() - at);
      if (counted_) progress += skip;
      head_->rest -= skip;
      at += skip;
    }
    if (head_->rest == 0) EndMessage();
  }
  watch_.NoteAnswerBytes(progress);
  return bytes.size();
}

void MessageFraming::EndMessage() {
  const int operation = head_->operation;
  const bool final_answer = operation != kSearchEntry && operation != kSearchReference &&
                            operation != kIntermediateResponse;
  if (awaited_ && final_answer) watch_.NoteCompleted(*head_->id);
  head_.reset();
  awaited_ = false;
  counted_ = false;
}
