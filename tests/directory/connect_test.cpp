// Tests opening and authenticating the directory connection against loopback servers.
#include "directory/connect.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "directory/directory_test_support.hpp"
#include "support/loopback_sockets.hpp"

namespace {

using directorytest::LoopbackConfig;
using testsupport::FixturePath;
using testsupport::TestDirectory;

// Opens directory connections that succeed or fail in a known way and compares each error text in
// full, so one changed word in a message fails a test. The URL test needs no server, while the
// others connect to the shared test directory, to servers with unsuitable certificates, to a
// closed port or to a listener that stays silent. A failure before the bind carries this prefix,
// and it ends in a colon and a space so that the cause can be appended directly.
constexpr std::string_view kNetworkError =
    "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": ";

Config WithServer(std::string servername, std::uint64_t port) {
  Config config;
  config.Servername = std::move(servername);
  config.ServerPort = port;
  return config;
}

TEST(ServerURLTest, AddsThePortUnlessItIsZero) {
  EXPECT_EQ(ServerURL(WithServer("ldap.example.org", 636)), "ldaps://ldap.example.org:636");
  EXPECT_EQ(ServerURL(WithServer("ldap.example.org", 0)), "ldaps://ldap.example.org");
  EXPECT_EQ(ServerURL(WithServer("ldap.example.org", 389)), "ldaps://ldap.example.org:389");
  EXPECT_EQ(ServerURL(WithServer("[::1]", 10636)), "ldaps://[::1]:10636");
  EXPECT_EQ(ServerURL(WithServer("::1", 10636)), "ldaps://::1:10636");
}

TEST(ConnectTest, BindsOverIPv4AndBracketedIPv6) {
  for (std::string host : {"127.0.0.1", "[::1]"}) {
    auto session = OpenDirectoryConnection(LoopbackConfig(host));
    // The streamed text is evaluated only when the expectation fails, so error() is not read from
    // a session that opened.
    EXPECT_TRUE(session.has_value()) << host << ": " << session.error().text;
  }
}

TEST(ConnectTest, RefusedBindsNameTheResultCode) {
  struct Case {
    std::string dn;
    std::string password;
    std::string want;
  };
  // An unknown name and a wrong password give the same code 49. The empty password is refused by
  // the client with code 206, because an LDAP simple bind with a name but no password counts as
  // unauthenticated, and a server may answer it with success.
  const Case kCases[] = {
      {testsupport::kQueryDN, "wrong",
       "Error binding to ZELK LDAP: LDAP Result Code 49 \"Invalid Credentials\": "},
      {"cn=nobody,dc=example,dc=org", "secret",
       "Error binding to ZELK LDAP: LDAP Result Code 49 \"Invalid Credentials\": "},
      {testsupport::kQueryDN, "",
       "Error binding to ZELK LDAP: LDAP Result Code 206 \"Empty password not allowed by the "
       "client\": ldap: empty password not allowed by the client"},
  };
  for (const auto& c : kCases) {
    auto session = OpenDirectoryConnection(LoopbackConfig("127.0.0.1", 0, c.dn, c.password));
    // ASSERT ends the test here, so error() below is never read from a session that opened.
    ASSERT_FALSE(session.has_value()) << c.dn;
    EXPECT_EQ(session.error().text, c.want);
  }
}

// Every failure before the bind is a network error whose cause is the failing layer's text.
TEST(ConnectTest, ConnectFailuresAreNetworkErrors) {
  const int port = TestDirectory().port();
  const int closed_port = testsupport::ClosedLoopbackPort();
  // Signed by the trusted CA, but for another host name; and one from a CA nobody trusts.
  testsupport::SlapdServer other_name(
      {FixturePath("directory.ldif"), "", TestDirectory().dir(), "DNS:other.example.org"});
  // Both servers are declared outside the loop so that they outlive the cases that connect to
  // their ports.
  testsupport::SlapdServer untrusted({FixturePath("directory.ldif"), "", "", ""});

  struct Case {
    std::string host;
    int port;
    std::string cause;
  };
  // The hosts "::1" and "bad host" fail while the URL is being set, so their cause quotes the
  // whole URL. The two certificate cases do reach a listening server, and their text differs from
  // the closed port's only by the added "(unknown error code)".
  const Case kCases[] = {
      {"127.0.0.1", closed_port, "Can't contact LDAP server"},
      {"::1", port, "cannot use server URL \"ldaps://::1:" + std::to_string(port) +
                        "\": Bad parameter to an ldap routine"},
      {"bad host", port, "cannot use server URL \"ldaps://bad host:" + std::to_string(port) +
                             "\": Bad parameter to an ldap routine"},
      {"127.0.0.1", other_name.port(), "Can't contact LDAP server: (unknown error code)"},
      {"127.0.0.1", untrusted.port(), "Can't contact LDAP server: (unknown error code)"},
  };
  for (const auto& c : kCases) {
    auto session = OpenDirectoryConnection(LoopbackConfig(c.host, c.port));
    ASSERT_FALSE(session.has_value()) << c.host << ":" << c.port;
    EXPECT_EQ(session.error().text, std::string(kNetworkError) + c.cause) << c.host << ":" << c.port;
  }
}

TEST(ConnectTest, HandshakeThatNeverEndsIsCutAtTheBound) {
  testsupport::SilentListener silent;
  auto session = OpenDirectoryConnection(LoopbackConfig("127.0.0.1", silent.port()),
                                         std::chrono::seconds(1));
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error().text,
            std::string(kNetworkError) + "connection not established within 1 seconds");
}

// Takes the full 60 seconds; ZELK_SKIP_SLOW=1 skips it on a developer's machine, CI runs it.
TEST(SlowConnectTest, SilentServerIsCutAtTheStandardBound) {
  // Only the exact value 1 skips the test; 0 or an empty value still runs it. The null check must
  // come first, as a std::string cannot be built from a null pointer.
  if (const char* skip = std::getenv("ZELK_SKIP_SLOW"); skip != nullptr && std::string(skip) == "1") {
    GTEST_SKIP() << "ZELK_SKIP_SLOW=1";
  }
  testsupport::SilentListener silent;
  // No bound is passed, so this checks the default, which the message must give as 60 seconds.
  auto session = OpenDirectoryConnection(LoopbackConfig("127.0.0.1", silent.port()));
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error().text,
            std::string(kNetworkError) + "connection not established within 60 seconds");
}

}  // namespace
