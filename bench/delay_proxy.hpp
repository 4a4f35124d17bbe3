// A loopback TCP proxy that delays every byte by a fixed time in each direction, so a
// benchmark can put a known round trip between the tool and its directory server.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace bench {

class DelayProxy {
 public:
  // Listens on 127.0.0.1 (a free port) and forwards each connection to 127.0.0.1:target_port,
  // holding data for `one_way_delay` in each direction. Stops by itself after `lifetime`.
  DelayProxy(std::uint16_t target_port, std::chrono::milliseconds one_way_delay,
             std::chrono::seconds lifetime);
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  void Run();

  std::uint16_t target_port_;
  std::chrono::milliseconds delay_;
  std::chrono::steady_clock::time_point deadline_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace bench
