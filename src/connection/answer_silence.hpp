// How long the server may go without progress while the tool waits for an answer or sends.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "common/error.hpp"

struct ldap;

// What counts as progress within one bound: an outstanding request completes, or this many bytes
// of answers to outstanding requests arrive. A real answer on a slow link keeps going; a trickle
// of bytes, or messages for requests nobody made, do not.
inline constexpr std::size_t kProgressBytes = 1024;

// Watches one connection for progress, so a wait for an answer ends once the server has made
// none for the bound, however long the answer as a whole takes, and a send ends once the server
// has taken nothing for the bound. Once either happens the connection is given up: every later
// send and wait fails at once with the same error.
class AnswerSilence {
 public:
  explicit AnswerSilence(std::chrono::seconds bound) : bound_(bound) {}
  AnswerSilence(const AnswerSilence&) = delete;
  AnswerSilence& operator=(const AnswerSilence&) = delete;

  // Starts watching the socket of the connected `handle`: a read or a write that gets nowhere
  // returns after a slice of the bound instead of blocking, as when a message stops half-way or
  // the server stops reading, and a write that moves nothing for the bound gives the connection
  // up. The handle keeps pointing to this object.
  Result<void> Watch(ldap* handle);

  std::chrono::seconds bound() const { return bound_; }

  // The request `message_id` was sent and awaits its answer; its answer's bytes are progress.
  void Expect(int message_id);
  // The request `message_id` is answered or abandoned.
  void Forget(int message_id);

  // The latest moment at which the server made progress, but no earlier than `since`.
  std::chrono::steady_clock::time_point ProgressSince(
      std::chrono::steady_clock::time_point since) const;

  // The error of the connection once it is given up, nothing before.
  std::optional<Error> GivenUp() const;

  // Gives the connection up because the server made no progress on an answer for the bound,
  // and returns the error that says so.
  Error GiveUpWaiting();

  // Called by the socket layers; not for others. Whether `message_id` awaits an answer; `count`
  // bytes of answers to outstanding requests arrived; the outstanding request `message_id`
  // received its final answer; a write moved nothing for the bound.
  bool Outstanding(int message_id) const;
  void NoteAnswerBytes(std::size_t count);
  void NoteCompleted(int message_id);
  void GiveUpSending();

 private:
  void NoteProgress();  // with `mutex_` held

  std::chrono::seconds bound_;
  mutable std::mutex mutex_;
  std::vector<int> outstanding_;
  std::size_t bytes_since_progress_ = 0;
  std::chrono::steady_clock::time_point last_progress_{};
  std::optional<Error> given_up_;
};
