// Tests opening and authenticating the directory connection against loopback servers.
#include "connection/connect.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/directory_sessions.hpp"
#include "support/loopback_sockets.hpp"

namespace {

using directorytest::LoopbackConfig;
using testsupport::FixturePath;
using testsupport::TestDirectory;

// Starts the text of each failure before the bind; the cause of the failing step follows. Failures
// of the bind itself start with "Error binding to ZELK LDAP: " instead.
constexpr std::string_view kNetworkError =
    "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": ";

// Fills in only what goes into the URL; the tests that use it open no connection. The port is 64
// bits wide so that values far above 65535 reach ServerURL uncut.
Config WithServer(std::string servername, std::uint64_t port) {
  Config config;
  config.Servername = std::move(servername);
  config.ServerPort = port;
  return config;
}

// The host and port are the ones the client dials for the URL: the diagnosis of a failed
// connect names them.
TEST(ServerURLTest, AddsThePortUnlessItIsZero) {
  struct Case {
    std::string servername;
    std::uint64_t port;
    std::string want;
    std::string want_host;
    int want_port;
  };
  // Port 0 means that no port is added to the URL, and the client then dials 636 unless the name
  // brings its own, as "[::1]:10636" does. Brackets stay in the URL but are dropped from the host.
  // A name ending in ":0" keeps that in the URL and still dials 636.
  const Case kCases[] = {
      {"ldap.example.org", 636, "ldaps://ldap.example.org:636", "ldap.example.org", 636},
      {"ldap.example.org", 0, "ldaps://ldap.example.org", "ldap.example.org", 636},
      {"ldap.example.org", 389, "ldaps://ldap.example.org:389", "ldap.example.org", 389},
      {"ldap.example.org", 65535, "ldaps://ldap.example.org:65535", "ldap.example.org", 65535},
      {"[::1]", 10636, "ldaps://[::1]:10636", "::1", 10636},
      {"[::1]", 0, "ldaps://[::1]", "::1", 636},
      {"[::1]:10636", 0, "ldaps://[::1]:10636", "::1", 10636},
      {"127.0.0.1:10636", 0, "ldaps://127.0.0.1:10636", "127.0.0.1", 10636},
      {"127.0.0.1:0", 0, "ldaps://127.0.0.1:0", "127.0.0.1", 636},
  };
  for (const auto& c : kCases) {
    auto url = ServerURL(WithServer(c.servername, c.port));
    // Has to be ASSERT, since the lines below read the URL and there is none after a failure. The
    // message is evaluated only when the check fails, so error() is not touched on success.
    ASSERT_TRUE(url.has_value()) << c.servername << ": " << url.error().text;
    EXPECT_EQ(url->url, c.want);
    EXPECT_EQ(url->host, c.want_host) << c.servername;
    EXPECT_EQ(url->port, c.want_port) << c.servername;
  }
}

// A name that would make the client read more than one URL, or more than a host, is refused
// before any socket is opened; so is a port that does not fit in 16 bits.
TEST(ServerURLTest, RefusesAnythingButOneHostAndPort) {
  // Lacks the "Error connecting to ZELK LDAP: " of kNetworkError, because ServerURL is called
  // directly here and that part appears only in errors from OpenDirectoryConnection.
  constexpr std::string_view kPrefix = "LDAP Result Code 200 \"Network Error\": cannot use server URL ";
  struct Case {
    std::string servername;
    std::uint64_t port;
    std::string want;
  };
  // Each message quotes the URL as it would have been built, with the port added unless it is 0.
  // Where a name breaks several rules, the rows pin which one is reported: a comma or white space
  // comes before a scheme, and a scheme before "/". The port 65536 is the first that does not fit.
  // 103538 cut to 16 bits would be 38002, a usable but wrong port, so the full value must be
  // compared.
  const Case kCases[] = {
      {"127.0.0.1:1,ldap://127.0.0.1", 636,
       "\"ldaps://127.0.0.1:1,ldap://127.0.0.1:636\": the server name contains \",\""},
      {"127.0.0.1 ldap://127.0.0.1", 0,
       "\"ldaps://127.0.0.1 ldap://127.0.0.1\": the server name contains white space or a "
       "control character"},
      {"a\tb", 0, "\"ldaps://a\tb\": the server name contains white space or a control character"},
      {"ldap://127.0.0.1", 0, "\"ldaps://ldap://127.0.0.1\": the server name carries a URL scheme"},
      {"host/o=x", 0, "\"ldaps://host/o=x\": the server name contains \"/\""},
      {"host?cn", 0, "\"ldaps://host?cn\": the server name contains \"?\""},
      {"host#x", 0, "\"ldaps://host#x\": the server name contains \"#\""},
      {"user@host", 0, "\"ldaps://user@host\": the server name contains \"@\""},
      {"host%41", 0, "\"ldaps://host%41\": the server name contains \"%\""},
      {"[::1]x", 0, "\"ldaps://[::1]x\": the server name holds more than a port after \"]\""},
      {"::1", 10636,
       "\"ldaps://::1:10636\": an IPv6 address must stand in brackets, as in [::1]"},
      {"fe80::1", 0, "\"ldaps://fe80::1\": an IPv6 address must stand in brackets, as in [::1]"},
      {"127.0.0.1", 65536, "\"ldaps://127.0.0.1:65536\": the port 65536 is above 65535"},
      {"127.0.0.1", 103538, "\"ldaps://127.0.0.1:103538\": the port 103538 is above 65535"},
      {"127.0.0.1", 18446744073709551615u,
       "\"ldaps://127.0.0.1:18446744073709551615\": the port 18446744073709551615 is above 65535"},
  };
  for (const auto& c : kCases) {
    auto url = ServerURL(WithServer(c.servername, c.port));
    ASSERT_FALSE(url.has_value()) << c.servername;
    EXPECT_EQ(url.error().text, std::string(kPrefix) + c.want) << c.servername;
  }
}

TEST(ConnectTest, BindsOverIPv4AndBracketedIPv6) {
  // The IPv6 address carries brackets because ServerURL refuses a bare one. EXPECT lets the second
  // address run even when the first fails.
  for (std::string host : {"127.0.0.1", "[::1]"}) {
    auto session = OpenDirectoryConnection(LoopbackConfig(host));
    EXPECT_TRUE(session.has_value()) << host << ": " << session.error().text;
  }
}

TEST(ConnectTest, RefusedBindsNameTheResultCode) {
  struct Case {
    std::string dn;
    std::string password;
    std::string want;
  };
  // A wrong password and an unknown name give the same text, so the error does not tell which of
  // the two was wrong. The empty password is refused by the client with its own code 206: in LDAP,
  // a simple bind with a name but no password is an unauthenticated bind, which a server may
  // accept without checking anything.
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
    ASSERT_FALSE(session.has_value()) << c.dn;
    EXPECT_EQ(session.error().text, c.want);
  }
}

// Every failure before the bind is a network error whose cause is the failing layer's text.
TEST(ConnectTest, ConnectFailuresAreNetworkErrors) {
  // The port of a running server, used in the rows whose host name is at fault, so that a closed
  // port cannot be the cause of their failure.
  const int port = TestDirectory().port();
  const int closed_port = testsupport::ClosedLoopbackPort();
  // Signed by the trusted CA, but for another host name; and one from a CA nobody trusts.
  testsupport::SlapdServer other_name(
      {FixturePath("directory.ldif"), "", TestDirectory().dir(), "DNS:other.example.org"});
  // The third argument is empty here, where other_name is given the directory of the shared
  // server. Both servers must stay in scope until the loop below is done, as its last two rows
  // connect to them.
  testsupport::SlapdServer untrusted({FixturePath("directory.ldif"), "", "", ""});

  struct Case {
    std::string host;
    int port;
    std::string cause;
  };
  // The rows fail at different steps: the TCP connect, name resolution, the check of the URL, and
  // the check of the certificate. The refused connect names the IPv6 host with its brackets,
  // although ServerURL returns the host without them. "Connection refused" and "Name or service
  // not known" are the C library's words, so these rows depend on its wording.
  const Case kCases[] = {
      {"127.0.0.1", closed_port,
       "cannot connect to 127.0.0.1 port " + std::to_string(closed_port) + ": Connection refused"},
      {"[::1]", closed_port,
       "cannot connect to [::1] port " + std::to_string(closed_port) + ": Connection refused"},
      {"no-such-host.invalid", port,
       "cannot resolve no-such-host.invalid: Name or service not known"},
      {"::1", port, "cannot use server URL \"ldaps://::1:" + std::to_string(port) +
                        "\": an IPv6 address must stand in brackets, as in [::1]"},
      {"bad host", port, "cannot use server URL \"ldaps://bad host:" + std::to_string(port) +
                             "\": the server name contains white space or a control character"},
      {"127.0.0.1", other_name.port(),
       "Can't contact LDAP server: the server's certificate is not valid for the host name "
       "\"127.0.0.1\""},
      {"127.0.0.1", untrusted.port(),
       "Can't contact LDAP server: the server's certificate is not trusted: its issuer is "
       "unknown"},
  };
  for (const auto& c : kCases) {
    auto session = OpenDirectoryConnection(LoopbackConfig(c.host, c.port));
    ASSERT_FALSE(session.has_value()) << c.host << ":" << c.port;
    EXPECT_EQ(session.error().text, std::string(kNetworkError) + c.cause) << c.host << ":" << c.port;
  }
}

TEST(ConnectTest, HandshakeThatNeverEndsIsCutAtTheBound) {
  // Accepts the TCP connection but never answers the handshake, so the time runs out while waiting
  // for TLS. That is why the error says "no TLS session with"; when slow name resolution uses up
  // the time, it says "no connection to".
  testsupport::SilentListener silent;
  // The second argument replaces the default bound with one second, which keeps the test short and
  // appears in the message as "within 1 seconds".
  auto session = OpenDirectoryConnection(LoopbackConfig("127.0.0.1", silent.port()),
                                         std::chrono::seconds(1));
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error().text,
            std::string(kNetworkError) + "no TLS session with 127.0.0.1 port " +
                std::to_string(silent.port()) + " within 1 seconds");
}

}  // namespace
