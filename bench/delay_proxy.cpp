// Forwards loopback TCP connections with a fixed one-way delay, in one poll loop.
#include "delay_proxy.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes from one read, with the time they may be sent on. The delay is the same for all chunks, so
// each queue is in order of due time and its front is the next to send.
struct Chunk {
  Clock::time_point due;
  std::string bytes;
};

// One direction of one connection: bytes read from `from` wait in `queue` until due.
struct Direction {
  int from = -1;
  int to = -1;
  std::deque<Chunk> queue;
  bool read_closed = false;
};

struct Connection {
  Direction up;    // client to server
  Direction down;  // server to client
  bool dead = false;
};

// Turns off Nagle's algorithm, which could hold back small writes and so add time beyond the
// configured delay.
void SetNoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int ConnectLoopback(std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  SetNoDelay(fd);
  return fd;
}

// Writes every due chunk of `direction`; returns false when the peer is gone.
bool Flush(Direction& direction, Clock::time_point now) {
  // Only the front needs checking: a chunk not yet due also holds back those behind it, which
  // keeps the byte order.
  while (!direction.queue.empty() && direction.queue.front().due <= now) {
    const std::string& bytes = direction.queue.front().bytes;
    size_t sent = 0;
    while (sent < bytes.size()) {
      // A peer that has gone must end the connection, not the benchmark by SIGPIPE.
      const ssize_t n = send(direction.to, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    direction.queue.pop_front();
  }
  return true;
}

}  // namespace

DelayProxy::DelayProxy(std::uint16_t target_port, std::chrono::milliseconds one_way_delay,
                       std::chrono::seconds lifetime)
    : target_port_(target_port), delay_(one_way_delay), deadline_(Clock::now() + lifetime) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 in the zeroed address lets the kernel pick a free port; getsockname then writes the
  // chosen one back into address.
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 64) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("delay proxy cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

DelayProxy::~DelayProxy() {
  stop_ = true;
  // Run must have ended before the listening socket is closed, or it could poll a closed or reused
  // descriptor.
  thread_.join();
  close(listen_fd_);
}

// Each pass polls, accepts at most one client, reads once from each ready side, flushes what is
// due and drops dead connections. Connections live in a list so that the Direction pointers in
// readers stay valid when a new one is appended; removal comes after their last use.
void DelayProxy::Run() {
  std::list<Connection> connections;
  std::vector<char> buffer(1 << 16);
  while (!stop_ && Clock::now() < deadline_) {
    std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
    std::vector<Direction*> readers;
    for (Connection& c : connections) {
      for (Direction* d : {&c.up, &c.down}) {
        // A closed side stays readable at end of file, so polling it again would make poll return
        // at once.
        if (d->read_closed) continue;
        fds.push_back({d->from, POLLIN, 0});
        readers.push_back(d);
      }
    }
    // Wake up when the earliest queued chunk is due, or at least every 50 ms to check stop_.
    auto wait = std::chrono::milliseconds(50);
    const auto now = Clock::now();
    for (Connection& c : connections) {
      for (Direction* d : {&c.up, &c.down}) {
        if (d->queue.empty()) continue;
        const auto until = std::chrono::ceil<std::chrono::milliseconds>(d->queue.front().due - now);
        // Rounding up keeps poll from waking before the chunk is due: 2.3 ms left gives 3, not 2.
        // An overdue chunk gives 0, as a negative timeout would make poll wait without limit.
        wait = std::max(std::chrono::milliseconds(0), std::min(wait, until));
      }
    }
    poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    const auto after = Clock::now();

    if (fds[0].revents & POLLIN) {
      const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        SetNoDelay(client);
        const int server = ConnectLoopback(target_port_);
        if (server < 0) {
          close(client);
        } else {
          Connection& c = connections.emplace_back();
          c.up = {client, server, {}, false};
          c.down = {server, client, {}, false};
        }
      }
    }
    for (size_t i = 0; i < readers.size(); ++i) {
      // The listener takes fds[0], so readers[i] belongs to fds[i + 1]. Testing for nonzero also
      // catches hang-ups and errors, which read then reports.
      if (fds[i + 1].revents == 0) continue;
      Direction* d = readers[i];
      const ssize_t n = read(d->from, buffer.data(), buffer.size());
      if (n > 0) {
        // Stamped with the same time that Flush compares against below, so with a delay of 0 the
        // chunk goes out in this pass.
        d->queue.push_back({after + delay_, std::string(buffer.data(), static_cast<size_t>(n))});
      } else {
        d->read_closed = true;
      }
    }
    for (Connection& c : connections) {
      if (!Flush(c.up, after) || !Flush(c.down, after)) c.dead = true;
      // A side that closed ends the connection once everything it sent has been delivered.
      if ((c.up.read_closed && c.up.queue.empty()) || (c.down.read_closed && c.down.queue.empty())) {
        c.dead = true;
      }
    }
    connections.remove_if([](Connection& c) {
      if (!c.dead) return false;
      // up.from is the client and down.from the server, so each socket is closed once; the to
      // fields name the same two.
      close(c.up.from);
      close(c.down.from);
      return true;
    });
  }
  for (Connection& c : connections) {
    close(c.up.from);
    close(c.down.from);
  }
}

}  // namespace bench
