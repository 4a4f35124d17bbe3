// Waits for answers in slices, checking the server's silence between them.
#include "connection/answer_wait.hpp"

#include <ldap.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "connection/answer_silence.hpp"
#include "connection/client_error.hpp"
#include "connection/message_size_limit.hpp"

void MessageFree::operator()(LDAPMessage* message) const {
  ldap_msgfree(message);
  claim.Release();
}

namespace {

using Clock = std::chrono::steady_clock;

// When the client's own time limit for one result, if it has one, ends a wait begun at `start`.
std::optional<Clock::time_point> ClientDeadline(LDAP* handle, Clock::time_point start) {
  timeval* limit = nullptr;
  if (ldap_get_option(handle, LDAP_OPT_TIMEOUT, &limit) != LDAP_OPT_SUCCESS || limit == nullptr) {
    return std::nullopt;
  }
  const auto span = std::chrono::seconds(limit->tv_sec) + std::chrono::microseconds(limit->tv_usec);
  const bool bounded = limit->tv_sec >= 0;
  ldap_memfree(limit);
  if (!bounded) return std::nullopt;
  return start + std::chrono::duration_cast<Clock::duration>(span);
}

timeval ToTimeval(Clock::duration span) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
      std::max(span, Clock::duration::zero()));
  return timeval{static_cast<time_t>(micros.count() / 1000000),
                 static_cast<suseconds_t>(micros.count() % 1000000)};
}

}  // namespace

Result<MessageHandle> AwaitMessage(LDAP* handle, int message_id, const AnswerWatches& watches) {
  if (auto given_up = watches.silence.GivenUp()) return std::unexpected(std::move(*given_up));
  const Clock::time_point start = Clock::now();
  const std::optional<Clock::time_point> client_deadline = ClientDeadline(handle, start);
  for (;;) {
    Clock::time_point until = watches.silence.ProgressSince(start) + watches.silence.bound();
    if (client_deadline) until = std::min(until, *client_deadline);
    timeval slice = ToTimeval(until - Clock::now());
    LDAPMessage* raw = nullptr;
    int type = 0;
    {
      const LibraryAllocations library;
      type = ldap_result(handle, message_id, LDAP_MSG_ONE, &slice, &raw);
    }
    if (type > 0 && raw != nullptr) return MessageHandle(raw, MessageFree{});
    ldap_msgfree(raw);
    if (type != 0) {
      if (auto given_up = watches.silence.GivenUp()) return std::unexpected(std::move(*given_up));
      if (auto refused = watches.size_limit.RefusalError()) return std::unexpected(*refused);
      return std::unexpected(AwaitError(handle));
    }
    const Clock::time_point now = Clock::now();
    if (client_deadline && now >= *client_deadline) return std::unexpected(AwaitError(handle));
    if (now >= watches.silence.ProgressSince(start) + watches.silence.bound()) {
      return std::unexpected(watches.silence.GiveUpWaiting());
    }
  }
}
