// The largest answer the directory connection accepts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/error.hpp"

struct ldap_conncb;
class AnswerSilence;

// Answers above this size are refused when their length arrives, before anything is allocated
// for them: a server (or whatever sits in its place) cannot make the tool reserve gigabytes by
// claiming them. The largest real answer, one entry, stays far below it: a group of two million
// members with names of 32 bytes is about 68 MB.
inline constexpr std::uint64_t kMaxAnswerBytes = 256 * 1024 * 1024;

// Reads the length of every message the server sends as it passes from TLS to the client, and
// ends the connection at a length above the limit, remembering it for the error. Tells `silence`
// the bytes and the final answers of messages for the requests it awaits.
class MessageSizeLimit {
 public:
  explicit MessageSizeLimit(AnswerSilence& silence);
  ~MessageSizeLimit();
  MessageSizeLimit(const MessageSizeLimit&) = delete;
  MessageSizeLimit& operator=(const MessageSizeLimit&) = delete;

  // Connection callbacks that put the length reader on the connection once TCP stands.
  ldap_conncb* Callbacks();

  // The error of a wait that ended because the server claimed an answer above the limit, when
  // that is why it ended.
  std::optional<Error> RefusalError() const;

  // Called by the socket layer with the length of a refused answer; not for others.
  void NoteRefused(std::uint64_t length);
  AnswerSilence& silence() const { return silence_; }

 private:
  AnswerSilence& silence_;
  std::unique_ptr<ldap_conncb> callbacks_;
  std::atomic<bool> refused_{false};
  std::atomic<std::uint64_t> refused_length_{0};
};
