// Bounds the whole connect of the LDAP client by one deadline.
#include "connection/connect_deadline.hpp"

#include <ldap.h>
#include <sys/socket.h>

#include <utility>

#include "common/thread_start.hpp"

std::shared_ptr<ConnectDeadline> ConnectDeadline::Make(
    std::chrono::steady_clock::time_point deadline) {
  return std::shared_ptr<ConnectDeadline>(new ConnectDeadline(deadline));
}

ConnectDeadline::ConnectDeadline(std::chrono::steady_clock::time_point deadline)
    : deadline_(deadline),
      callbacks_(std::make_unique<ldap_conncb>(
          ldap_conncb{&ConnectDeadline::Connected, &ConnectDeadline::Closed, this})) {}

ConnectDeadline::~ConnectDeadline() = default;

ldap_conncb* ConnectDeadline::Callbacks() { return callbacks_.get(); }

// The client's network timeout bounds each TCP connect. For the handshake it would make the
// client poll a non-blocking socket, which this client version does in a busy loop; so once TCP
// stands the timeout is lifted, the handshake reads block, and Run shuts the socket down when
// the deadline passes first. The client calls both callbacks holding a lock of its own, and
// setting an option takes one, so the deadline's mutex is never held while calling the client.
int ConnectDeadline::Connected(LDAP* handle, Sockbuf* socket, LDAPURLDesc*, sockaddr*,
                               ldap_conncb* self) {
  auto* watch = static_cast<ConnectDeadline*>(self->lc_arg);
  int fd = -1;
  ber_sockbuf_ctrl(socket, LBER_SB_OPT_GET_FD, &fd);
  {
    std::lock_guard lock(watch->mutex_);
    if (watch->expired_) return -1;  // the client closes this socket and gives up
    watch->fd_ = fd;
  }
  const timeval unbounded{-1, 0};  // a negative timeout means none
  ldap_set_option(handle, LDAP_OPT_NETWORK_TIMEOUT, &unbounded);
  return 0;
}

// The client calls this before it closes the socket, so a descriptor number reused later is
// never shut down.
void ConnectDeadline::Closed(LDAP*, Sockbuf*, ldap_conncb* self) {
  auto* watch = static_cast<ConnectDeadline*>(self->lc_arg);
  std::lock_guard lock(watch->mutex_);
  watch->fd_ = -1;
}

Result<std::optional<int>> ConnectDeadline::Run(std::function<int()> connect) {
  auto thread = StartThread([self = shared_from_this(), connect = std::move(connect)] {
    const int rc = connect();
    std::lock_guard lock(self->mutex_);
    self->result_ = rc;
    self->finished_.notify_all();
  });
  if (!thread) return std::unexpected(thread.error());
  thread->detach();
  std::unique_lock lock(mutex_);
  if (finished_.wait_until(lock, deadline_, [this] { return result_.has_value(); })) {
    return result_;
  }
  expired_ = true;
  if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
  return std::nullopt;
}
