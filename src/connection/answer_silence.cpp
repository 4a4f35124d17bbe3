// Watches the directory connection for progress, for the bound on the server's silence.
#include "connection/answer_silence.hpp"

#include <ldap.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "connection/client_error.hpp"
#include "connection/result_error.hpp"
#include "connection/socket_layers.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A blocked read or write returns after this part of the bound, so a wait notices the bound
// within a slice of it.
constexpr int kSlicesPerBound = 8;

// A socket layer right above TCP that passes reads through and keeps writing while the server
// takes bytes: a write that moves nothing for the bound fails, and gives the connection up, so
// that the client neither blocks in it for ever nor tries it again.
ber_slen_t BoundedWrite(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  auto* silence = static_cast<AnswerSilence*>(layer->sbiod_pvt);
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (silence->GivenUp()) {
      errno = ETIMEDOUT;
      return -1;
    }
    const ber_slen_t sent = LBER_SBIOD_WRITE_NEXT(layer, buffer, length);
    if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return sent;
    if (Clock::now() - start >= silence->bound()) silence->GiveUpSending();
  }
}
ber_slen_t PassRead(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  return LBER_SBIOD_READ_NEXT(layer, buffer, length);
}
Sockbuf_IO send_bound_layer{&KeepArgument, &RemoveNothing, &PassControl,
                            &PassRead,     &BoundedWrite,  &CloseNothing};

Error WatchError(const std::string& what) {
  return NetworkError("cannot watch the connection for silence: " + what);
}

Error BoundError(const std::string& what, std::chrono::seconds bound) {
  return LDAPResultError(PublicCode(LDAP_TIMEOUT),
                         what + " for " + std::to_string(bound.count()) + " seconds");
}

}  // namespace

Result<void> AnswerSilence::Watch(LDAP* handle) {
  Sockbuf* socket = nullptr;
  if (ldap_get_option(handle, LDAP_OPT_SOCKBUF, &socket) != LDAP_OPT_SUCCESS || socket == nullptr) {
    return std::unexpected(WatchError("the connection has no socket"));
  }
  int fd = -1;
  ber_sockbuf_ctrl(socket, LBER_SB_OPT_GET_FD, &fd);
  // Without these, a read inside a message that stops half-way, or a write to a server that
  // stopped reading, would block for good: the client finishes a message once it has begun.
  const auto slice =
      std::chrono::duration_cast<std::chrono::microseconds>(bound_) / kSlicesPerBound;
  const timeval slice_time{static_cast<time_t>(slice.count() / 1000000),
                           static_cast<suseconds_t>(slice.count() % 1000000)};
  for (const int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
    if (setsockopt(fd, SOL_SOCKET, option, &slice_time, sizeof slice_time) != 0) {
      return std::unexpected(WatchError(std::strerror(errno)));
    }
  }
  if (ber_sockbuf_add_io(socket, &send_bound_layer, kSendBoundLevel, this) != 0) {
    return std::unexpected(WatchError("cannot add a socket layer"));
  }
  return {};
}

void AnswerSilence::Expect(int message_id) {
  const std::lock_guard lock(mutex_);
  outstanding_.push_back(message_id);
}

void AnswerSilence::Forget(int message_id) {
  const std::lock_guard lock(mutex_);
  std::erase(outstanding_, message_id);
}

bool AnswerSilence::Outstanding(int message_id) const {
  const std::lock_guard lock(mutex_);
  return std::ranges::find(outstanding_, message_id) != outstanding_.end();
}

Clock::time_point AnswerSilence::ProgressSince(Clock::time_point since) const {
  const std::lock_guard lock(mutex_);
  return std::max(since, last_progress_);
}

std::optional<Error> AnswerSilence::GivenUp() const {
  const std::lock_guard lock(mutex_);
  return given_up_;
}

Error AnswerSilence::GiveUpWaiting() {
  const std::lock_guard lock(mutex_);
  if (!given_up_) given_up_ = BoundError("no answer from the server", bound_);
  return *given_up_;
}

void AnswerSilence::GiveUpSending() {
  const std::lock_guard lock(mutex_);
  if (!given_up_) given_up_ = BoundError("nothing could be sent to the server", bound_);
}

void AnswerSilence::NoteAnswerBytes(std::size_t count) {
  const std::lock_guard lock(mutex_);
  bytes_since_progress_ += count;
  if (bytes_since_progress_ >= kProgressBytes) NoteProgress();
}

void AnswerSilence::NoteCompleted(int message_id) {
  const std::lock_guard lock(mutex_);
  // Only the first final answer completes a request: repeating it is no progress.
  if (std::erase(outstanding_, message_id) > 0) NoteProgress();
}

void AnswerSilence::NoteProgress() {
  bytes_since_progress_ = 0;
  last_progress_ = Clock::now();
}
