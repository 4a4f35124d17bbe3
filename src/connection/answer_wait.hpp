// Waiting for the next message of a request, within the bounds the connection sets.
#pragma once

#include <memory>

#include "common/error.hpp"
#include "connection/library_allocations.hpp"

struct ldap;
struct ldapmsg;
class AnswerSilence;
class MessageSizeLimit;

// Frees a message the client handed over, and the tool's claim on it.
struct MessageFree {
  void operator()(ldapmsg* message) const;
  HandOver claim;
};
using MessageHandle = std::unique_ptr<ldapmsg, MessageFree>;

// The watches of one connection that can end a wait.
struct AnswerWatches {
  AnswerSilence& silence;
  const MessageSizeLimit& size_limit;
};

// Waits for the next message of `message_id`. Ends with the silence error once the server has
// made no progress for the silence bound, however long the answer as a whole has taken, and at
// once when the connection was given up before (by a wait or a send); with the
// client's timeout error when the client's own time limit for a result (its TIMEOUT setting)
// passes first; with the size error when the server claimed an answer above the limit; and with
// the client's error when the connection breaks.
Result<MessageHandle> AwaitMessage(ldap* handle, int message_id, const AnswerWatches& watches);
