// How long the server may stay silent while the tool waits for an answer.
#pragma once

#include <atomic>
#include <chrono>

#include "common/error.hpp"

struct ldap;

// The standard bound: 120 seconds without a single byte from the server while an answer is
// outstanding end the run. Defined in a file of its own so that a test program can link a
// shorter one in its place; nothing at run time changes it.
std::chrono::seconds AnswerSilenceBound();

// Notes when the last byte of a connection arrived, so a wait for an answer can end once the
// server has said nothing for the bound, however long the answer as a whole takes.
class AnswerSilence {
 public:
  explicit AnswerSilence(std::chrono::seconds bound) : bound_(bound) {}
  AnswerSilence(const AnswerSilence&) = delete;
  AnswerSilence& operator=(const AnswerSilence&) = delete;

  // Starts watching the socket of the connected `handle`: every byte read from it counts as
  // a sign of life, and a read that gets nothing for the bound returns instead of blocking,
  // as when a message stops half-way. The handle keeps pointing to this object.
  Result<void> Watch(ldap* handle);

  std::chrono::seconds bound() const { return bound_; }

  // The latest moment at which the server sent something, but no earlier than `since`.
  std::chrono::steady_clock::time_point HeardSince(std::chrono::steady_clock::time_point since) const;

  // The error of a wait that ended because the server was silent for the bound.
  Error SilenceError() const;

  // Called by the socket layer whenever bytes arrive; not for others.
  void NoteArrival();

 private:
  std::chrono::seconds bound_;
  std::atomic<std::chrono::steady_clock::rep> last_arrival_{0};
};
