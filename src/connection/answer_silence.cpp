// Watches the directory connection for arrivals, for the bound on the server's silence.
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

// A socket layer that passes everything through and tells the watch when bytes arrive.
ber_slen_t ArrivalRead(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  const ber_slen_t got = LBER_SBIOD_READ_NEXT(layer, buffer, length);
  if (got > 0) static_cast<AnswerSilence*>(layer->sbiod_pvt)->NoteArrival();
  return got;
}
Sockbuf_IO arrival_layer = WatchingLayer(&ArrivalRead);

Error WatchError(const std::string& what) {
  return NetworkError("cannot watch the connection for silence: " + what);
}

}  // namespace

Result<void> AnswerSilence::Watch(LDAP* handle) {
  Sockbuf* socket = nullptr;
  if (ldap_get_option(handle, LDAP_OPT_SOCKBUF, &socket) != LDAP_OPT_SUCCESS || socket == nullptr) {
    return std::unexpected(WatchError("the connection has no socket"));
  }
  int fd = -1;
  ber_sockbuf_ctrl(socket, LBER_SB_OPT_GET_FD, &fd);
  // Without this, a read inside a message that stops half-way would block for good: the
  // client reads a message to its end once it has begun.
  const timeval receive_bound{static_cast<time_t>(bound_.count()), 0};
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive_bound, sizeof receive_bound) != 0) {
    return std::unexpected(WatchError(std::strerror(errno)));
  }
  if (ber_sockbuf_add_io(socket, &arrival_layer, kArrivalLevel, this) != 0) {
    return std::unexpected(WatchError("cannot add a socket layer"));
  }
  return {};
}

std::chrono::steady_clock::time_point AnswerSilence::HeardSince(
    std::chrono::steady_clock::time_point since) const {
  const std::chrono::steady_clock::time_point last{
      std::chrono::steady_clock::duration(last_arrival_.load(std::memory_order_relaxed))};
  return std::max(since, last);
}

Error AnswerSilence::SilenceError() const {
  return LDAPResultError(PublicCode(LDAP_TIMEOUT), "no answer from the server for " +
                                                       std::to_string(bound_.count()) +
                                                       " seconds");
}

void AnswerSilence::NoteArrival() {
  last_arrival_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                      std::memory_order_relaxed);
}
