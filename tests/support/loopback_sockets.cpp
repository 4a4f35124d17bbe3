// Loopback listeners and a cutting proxy for connection tests.
#include "support/loopback_sockets.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

// Provides loopback TCP endpoints for tests: a listener that leaves its clients unanswered, a port
// with no listener, and a proxy that can break a connection midway. The listening classes take
// their socket from ListenOnLoopback, which binds port 0 and reads back the port the kernel chose.
// CuttingProxy runs Forward on its own thread, which moves bytes with Pass and shares only atomics
// and the listening descriptor with the test thread.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A socket listening on an ephemeral loopback port; returns the descriptor and sets `port`.
int ListenOnLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // Port 0 asks the kernel for a free port; getsockname then overwrites address with the real one,
  // so it must come after bind.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(fd, 8) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot listen on loopback");
  }
  port = ntohs(address.sin_port);
  return fd;
}

int ConnectToLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Copies what is readable on `from` to `to`; false when `from` ended or either side failed.
bool Pass(int from, int to) {
  std::array<char, 16384> buffer;
  ssize_t got = read(from, buffer.data(), buffer.size());
  if (got <= 0) return false;
  // A write may take only part of the buffer, so the loop continues from the first unsent byte.
  for (ssize_t sent = 0; sent < got;) {
    ssize_t n = write(to, buffer.data() + sent, static_cast<size_t>(got - sent));
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

SilentListener::SilentListener() : fd_(ListenOnLoopback(port_)) {}

SilentListener::~SilentListener() { close(fd_); }

bool SilentListener::HasPendingConnection() const {
  pollfd waiting{fd_, POLLIN, 0};
  // The zero timeout makes this a snapshot without waiting. Nothing is accepted, so the connection
  // stays queued and a later call can see it too.
  return poll(&waiting, 1, 0) == 1;
}

int ClosedLoopbackPort() {
  const SilentListener gone;
  // The port is copied into the return value before gone is destroyed and closes its socket.
  return gone.port();
}

CuttingProxy::CuttingProxy(int target_port) : listen_fd_(ListenOnLoopback(port_)) {
  // The socket already listens at this point, so a client may connect before the thread runs and
  // waits in the queue.
  worker_ = std::thread([this, target_port] { Forward(target_port); });
}

CuttingProxy::~CuttingProxy() {
  stop_ = true;
  // Join comes before close, because the worker may still poll listen_fd_.
  worker_.join();
  close(listen_fd_);
}

void CuttingProxy::Forward(int target_port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto running = [&] { return !stop_ && std::chrono::steady_clock::now() < deadline; };

  int client = -1;
  while (client < 0 && running()) {
    pollfd waiting{listen_fd_, POLLIN, 0};
    // The 100 ms timeout brings the loop back to running(), so a stop is noticed without any
    // client.
    if (poll(&waiting, 1, 100) == 1) client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  if (client < 0) return;
  int server = ConnectToLoopback(target_port);
  while (server >= 0 && running()) {
    std::array<pollfd, 2> sides{{{client, POLLIN, 0}, {server, POLLIN, 0}}};
    if (poll(sides.data(), sides.size(), 100) <= 0) continue;
    if (sides[0].revents != 0) {
      // fetch_sub returns the old value: after CutOnRequest(2) the first read sees 2 and passes,
      // the second sees 1 and breaks before reading. From 0 the counter goes negative and never
      // meets 1.
      if (requests_until_cut_.fetch_sub(1) == 1 || !Pass(client, server)) break;
    }
    if (sides[1].revents != 0 && !Pass(server, client)) break;
  }
  if (server >= 0) close(server);
  close(client);
}

}  // namespace testsupport
