// One deadline for a whole connect: name resolution, the TCP connect to every address tried
// and the TLS handshake, whatever order they happen in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/error.hpp"

struct ldap_conncb;

class ConnectDeadline : public std::enable_shared_from_this<ConnectDeadline> {
 public:
  // Owned through a shared pointer: the connecting thread keeps it alive past Run.
  static std::shared_ptr<ConnectDeadline> Make(std::chrono::steady_clock::time_point deadline);
  ~ConnectDeadline();
  ConnectDeadline(const ConnectDeadline&) = delete;
  ConnectDeadline& operator=(const ConnectDeadline&) = delete;

  // Connection callbacks for the handle that Run connects: they note each socket once TCP
  // stands, so the deadline can cut its handshake, forget it before the client closes it, and
  // refuse a socket that stands only after the deadline passed.
  ldap_conncb* Callbacks();

  // Runs `connect` on a thread of its own and returns its result, or nothing when the deadline
  // passes first. Name resolution cannot be interrupted, so at the deadline the thread is left
  // to end by itself: the socket it stands in a handshake is shut down, and one it opens later
  // is refused. The thread holds what `connect` captures. Fails with "cannot start a thread:
  // ..." when the system refuses the thread. Call Run once.
  Result<std::optional<int>> Run(std::function<int()> connect);

 private:
  explicit ConnectDeadline(std::chrono::steady_clock::time_point deadline);
  static int Connected(struct ldap* handle, struct sockbuf* socket, struct ldap_url_desc*,
                       struct sockaddr*, ldap_conncb* self);
  static void Closed(struct ldap*, struct sockbuf*, ldap_conncb* self);

  std::chrono::steady_clock::time_point deadline_;
  std::unique_ptr<ldap_conncb> callbacks_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::optional<int> result_;  // set by the connecting thread
  bool expired_ = false;       // set by Run when the deadline passed first
  int fd_ = -1;                // the socket in its handshake, while the client holds it open
};
