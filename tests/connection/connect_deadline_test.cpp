// Tests that one deadline bounds the whole connect, also when name resolution takes the time.
#include <dlfcn.h>
#include <netdb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "connection/connect.hpp"
#include "support/directory_sessions.hpp"
#include "support/loopback_sockets.hpp"

namespace {

// A reserved name (the .invalid domain never resolves anywhere) that this program's resolver
// answers with 127.0.0.1 after kResolutionDelay, as a slow name server would.
constexpr std::string_view kSlowName = "slow-resolution.invalid";
constexpr auto kResolutionDelay = std::chrono::seconds(3);

}  // namespace

// Name resolution of this test program: every name but kSlowName goes straight to the C
// library. The client library calls this one because the program defines it.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  using Resolve = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (node != nullptr && node == kSlowName) {
    std::this_thread::sleep_for(kResolutionDelay);
    node = "127.0.0.1";
  }
  return real(node, service, hints, result);
}

namespace {

using directorytest::LoopbackConfig;

// The name resolves after the bound has passed, to a server that accepts TCP and never answers
// the handshake: the connect must still end at the bound, with the bound's error.
TEST(ConnectDeadlineTest, SlowNameResolutionIsCutAtTheBound) {
  std::optional<testsupport::SilentListener> silent(std::in_place);
  const int port = silent->port();
  const Config config = LoopbackConfig(std::string(kSlowName), port);
  auto connecting = std::async(std::launch::async, [&config] {
    return OpenDirectoryConnection(config, std::chrono::seconds(1));
  });
  // Bounds the test itself: a connect that hangs is a failure, and closing the listener resets
  // the waiting connection so the connecting thread can end.
  const bool ended = connecting.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  silent.reset();
  ASSERT_TRUE(ended) << "the connect outlived its bound";
  auto session = connecting.get();
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error().text,
            "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": no connection "
            "to slow-resolution.invalid port " + std::to_string(port) + " within 1 seconds");
}

}  // namespace
