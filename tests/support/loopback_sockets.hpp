// Loopback TCP helpers for connection tests: a listener that never answers and a proxy that
// cuts a connection on request.
#pragma once

#include <atomic>
#include <thread>

namespace testsupport {

// Listens on 127.0.0.1 and never accepts: the kernel completes TCP connects, and clients then
// wait forever for the server's first byte. Throws std::runtime_error when it cannot listen.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return port_; }
  // True when a client has connected (the connection waits in the queue, never accepted).
  bool HasPendingConnection() const;

 private:
  int port_ = 0;  // set while fd_ is initialised, so declared first
  int fd_ = -1;
};

// A loopback port on which nothing listens: one that a listener of this process held a moment ago.
int ClosedLoopbackPort();

// Forwards one loopback connection to 127.0.0.1:target_port in both directions. After
// CutOnRequest(n), the n-th read of client bytes from then on is dropped and both connections
// closed, so the client waits for an answer on a connection that breaks; a client that waits
// for each answer before it sends again makes one read per request. The forwarding thread ends by
// itself after 30 seconds at the latest. Throws std::runtime_error when it cannot listen.
class CuttingProxy {
 public:
  explicit CuttingProxy(int target_port);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;
  int port() const { return port_; }
  void CutOnRequest(int n) { requests_until_cut_ = n; }
  void CutOnNextRequest() { CutOnRequest(1); }

 private:
  void Forward(int target_port);

  int port_ = 0;  // set while listen_fd_ is initialised, so declared first
  int listen_fd_ = -1;
  std::atomic<int> requests_until_cut_{0};  // 0: never
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace testsupport
