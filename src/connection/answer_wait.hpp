// Waiting for the answers of the directory connection within its bounds: the server's silence,
// the size of an answer, and the client's own time limit.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/error.hpp"
#include "connection/library_allocations.hpp"

struct ldap;
struct ldapmsg;

// Answers above this size are refused when their length arrives, before anything is allocated
// for them: a server (or whatever sits in its place) cannot make the tool reserve gigabytes by
// claiming them. The largest real answer, one entry, stays far below it: a group of two million
// members with names of 32 bytes is about 68 MB.
inline constexpr std::uint64_t kMaxAnswerBytes = 256 * 1024 * 1024;

// What counts as progress within one silence bound: an outstanding request completes, or this
// many bytes of answers to outstanding requests arrive. A real answer on a slow link keeps
// going; a trickle of bytes, or messages for requests nobody made, do not.
inline constexpr std::size_t kProgressBytes = 1024;

// What the socket layers see of one connection that can end a wait: the server's progress on
// the outstanding requests, its taking what is sent, and a refused answer size. Once the server
// made no progress for the bound, or took nothing sent for the bound, the connection is given
// up: every later send and wait fails at once with the same error.
class AnswerWatch {
 public:
  explicit AnswerWatch(std::chrono::seconds bound) : bound_(bound) {}
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  // Sets the time limits of the connected `handle`'s socket: a read or a write that gets nowhere
  // returns after a slice of the bound instead of blocking, as when a message stops half-way or
  // the server stops reading.
  Result<void> LimitSocket(ldap* handle) const;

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
  // Whether the connection is given up; builds nothing, so the socket layers may ask.
  bool IsGivenUp() const noexcept { return given_up_.load() != GiveUp::kNo; }

  // Gives the connection up because the server made no progress for the bound, and returns
  // the error that says so.
  Error GiveUpWaiting();

  // The error of a wait that ended because the server claimed an answer above the limit, when
  // that is why it ended.
  std::optional<Error> RefusalError() const;

  // Called by the socket layers, from inside the client, which no exception may pass
  // through: they build no error value; not for others. Whether `message_id` awaits an
  // answer; `count` bytes of answers to outstanding requests arrived; the outstanding request
  // `message_id` received its final answer; a write moved nothing for the bound; the server
  // claimed an answer of `length` bytes, above the limit.
  bool Outstanding(int message_id) const noexcept;
  void NoteAnswerBytes(std::size_t count) noexcept;
  void NoteCompleted(int message_id) noexcept;
  void GiveUpSending() noexcept;
  void NoteRefused(std::uint64_t length) noexcept;

 private:
  // Why the connection was given up; the first reason stays.
  enum class GiveUp { kNo, kSilence, kSending };

  void NoteProgress() noexcept;  // with `mutex_` held

  std::chrono::seconds bound_;
  mutable std::mutex mutex_;
  std::vector<int> outstanding_;
  std::size_t bytes_since_progress_ = 0;
  std::chrono::steady_clock::time_point last_progress_{};
  std::atomic<GiveUp> given_up_{GiveUp::kNo};
  std::atomic<bool> refused_{false};
  std::atomic<std::uint64_t> refused_length_{0};
};

// Frees a message the client handed over, and the tool's claim on it.
struct MessageFree {
  void operator()(ldapmsg* message) const;
  HandOver claim;
};
using MessageHandle = std::unique_ptr<ldapmsg, MessageFree>;

// Waits for the next message of `message_id`. Ends with the silence error once the server has
// made no progress for the silence bound since `since` (when the caller began to wait for the
// answer, so that messages which are no progress, such as references, do not start the bound
// again), however long the answer as a whole has taken, and at once when the connection was
// given up before (by a wait or a send); with the client's timeout error when the client's own
// time limit for a result (its TIMEOUT setting) passes first; with the size error when the
// server claimed an answer above the limit; with "Out of memory" when the client could not
// allocate for the answer; and with the client's error when the connection breaks.
Result<MessageHandle> AwaitMessage(ldap* handle, int message_id, AnswerWatch& watch,
                                   std::chrono::steady_clock::time_point since);
