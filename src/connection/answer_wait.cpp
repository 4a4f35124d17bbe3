// Waits for answers in slices, checking the server's progress between them, and keeps what the
// socket layers report of it.
#include "connection/answer_wait.hpp"

#include <ldap.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "connection/result_error.hpp"
#include "connection/timeval_of.hpp"

namespace {

using SteadyClock = std::chrono::steady_clock;

// A blocked read or write returns after this part of the bound, so a wait notices the bound
// within a slice of it.
constexpr int kSlicesPerBound = 8;

Error WatchError(const std::string& what) {
  return NetworkError("cannot watch the connection for silence: " + what);
}

Error BoundError(const std::string& what, std::chrono::seconds bound) {
  return LDAPResultError(PublicCode(LDAP_TIMEOUT),
                         what + " for " + std::to_string(bound.count()) + " seconds");
}

}  // namespace

Result<void> AnswerWatch::LimitSocket(LDAP* handle) const {
  Sockbuf* socket = nullptr;
  if (ldap_get_option(handle, LDAP_OPT_SOCKBUF, &socket) != LDAP_OPT_SUCCESS || socket == nullptr) {
    return std::unexpected(WatchError("the connection has no socket"));
  }
  int fd = -1;
  ber_sockbuf_ctrl(socket, LBER_SB_OPT_GET_FD, &fd);
  // Without these, a read inside a message that stops half-way, or a write to a server that
  // stopped reading, would block for good: the client finishes a message once it has begun.
  // The send-bound layer of the socket stack keeps writing until the bound has passed.
  const timeval slice_time = TimevalOf(std::chrono::nanoseconds(bound_) / kSlicesPerBound);
  for (const int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
    if (setsockopt(fd, SOL_SOCKET, option, &slice_time, sizeof slice_time) != 0) {
      return std::unexpected(WatchError(std::strerror(errno)));
    }
  }
  return {};
}

void AnswerWatch::Expect(int message_id) {
  const std::lock_guard lock(mutex_);
  outstanding_.push_back(message_id);
}

void AnswerWatch::Forget(int message_id) {
  const std::lock_guard lock(mutex_);
  std::erase(outstanding_, message_id);
}

bool AnswerWatch::Outstanding(int message_id) const noexcept {
  const std::lock_guard lock(mutex_);
  return std::ranges::find(outstanding_, message_id) != outstanding_.end();
}

SteadyClock::time_point AnswerWatch::ProgressSince(SteadyClock::time_point since) const {
  const std::lock_guard lock(mutex_);
  return std::max(since, last_progress_);
}

std::optional<Error> AnswerWatch::GivenUp() const {
  switch (given_up_.load()) {
    case GiveUp::kNo:
      return std::nullopt;
    case GiveUp::kSilence:
      return BoundError("no answer from the server", bound_);
    case GiveUp::kSending:
      return BoundError("nothing could be sent to the server", bound_);
  }
  return std::nullopt;
}

Error AnswerWatch::GiveUpWaiting() {
  GiveUp expected = GiveUp::kNo;
  given_up_.compare_exchange_strong(expected, GiveUp::kSilence);
  return *GivenUp();
}

void AnswerWatch::GiveUpSending() noexcept {
  GiveUp expected = GiveUp::kNo;
  given_up_.compare_exchange_strong(expected, GiveUp::kSending);
}

void AnswerWatch::NoteAnswerBytes(std::size_t count) noexcept {
  const std::lock_guard lock(mutex_);
  bytes_since_progress_ += count;
  if (bytes_since_progress_ >= kProgressBytes) NoteProgress();
}

void AnswerWatch::NoteCompleted(int message_id) noexcept {
  const std::lock_guard lock(mutex_);
  // Only the first final answer completes a request: repeating it is no progress.
  if (std::erase(outstanding_, message_id) > 0) NoteProgress();
}

void AnswerWatch::NoteProgress() noexcept {
  bytes_since_progress_ = 0;
  last_progress_ = SteadyClock::now();
}

std::optional<Error> AnswerWatch::RefusalError() const {
  if (!refused_) return std::nullopt;
  return LDAPReadError("the server's answer of " + std::to_string(refused_length_.load()) +
                       " bytes is larger than the " +
                       std::to_string(kMaxAnswerBytes / (1024 * 1024)) + " MiB limit");
}

void AnswerWatch::NoteRefused(std::uint64_t length) noexcept {
  refused_length_ = length;
  refused_ = true;
}

void MessageFree::operator()(LDAPMessage* message) const {
  ldap_msgfree(message);
  claim.Release();
}

namespace {

// When the client's own time limit for one result, if it has one, ends a wait begun at `start`.
std::optional<SteadyClock::time_point> ClientDeadline(LDAP* handle, SteadyClock::time_point start) {
  timeval* limit = nullptr;
  if (ldap_get_option(handle, LDAP_OPT_TIMEOUT, &limit) != LDAP_OPT_SUCCESS || limit == nullptr) {
    return std::nullopt;
  }
  const auto span = std::chrono::seconds(limit->tv_sec) + std::chrono::microseconds(limit->tv_usec);
  const bool bounded = limit->tv_sec >= 0;
  ldap_memfree(limit);
  if (!bounded) return std::nullopt;
  return start + std::chrono::duration_cast<SteadyClock::duration>(span);
}

}  // namespace

Result<MessageHandle> AwaitMessage(LDAP* handle, int message_id, AnswerWatch& watch,
                                   SteadyClock::time_point since) {
  if (auto given_up = watch.GivenUp()) return std::unexpected(std::move(*given_up));
  const std::optional<SteadyClock::time_point> client_deadline = ClientDeadline(handle, SteadyClock::now());
  for (;;) {
    SteadyClock::time_point until = watch.ProgressSince(since) + watch.bound();
    if (client_deadline) until = std::min(until, *client_deadline);
    timeval slice = TimevalOf(until - SteadyClock::now());
    LDAPMessage* raw = nullptr;
    int type = 0;
    int read_errno = 0;  // what the read that broke the connection failed with
    {
      const LibraryAllocations library;
      errno = 0;
      type = ldap_result(handle, message_id, LDAP_MSG_ONE, &slice, &raw);
      read_errno = errno;
    }
    if (type > 0 && raw != nullptr) return MessageHandle(raw, MessageFree{});
    ldap_msgfree(raw);
    if (type != 0) {
      if (auto given_up = watch.GivenUp()) return std::unexpected(std::move(*given_up));
      if (auto refused = watch.RefusalError()) return std::unexpected(*refused);
      return std::unexpected(AwaitError(handle, read_errno));
    }
    const SteadyClock::time_point now = SteadyClock::now();
    if (client_deadline && now >= *client_deadline) return std::unexpected(AwaitError(handle));
    if (now >= watch.ProgressSince(since) + watch.bound()) {
      return std::unexpected(watch.GiveUpWaiting());
    }
  }
}
