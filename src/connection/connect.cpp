// Connects to the configured server and binds with the service account.
#include "connection/connect.hpp"

#include <utility>

#include "common/log.hpp"

// Each stage returns its own wrapped failure at once, so the password is sent only after TLS
// stands. `bound` covers the connect alone; the wait for the bind's answer is limited by
// `silence`.
Result<LDAPSession> OpenDirectoryConnection(const Config& config, std::chrono::seconds bound,
                                            std::chrono::seconds silence) {
  auto server = ServerURL(config);
  if (!server) {
    return std::unexpected(
        Error::Wrap("Error connecting to ZELK LDAP: ", std::move(server.error())));
  }
  auto session = LDAPSession::Open(*server, bound, silence);
  if (!session) {
    return std::unexpected(
        Error::Wrap("Error connecting to ZELK LDAP: ", std::move(session.error())));
  }
  // A failed bind still leaves the connection open until the process exits, since Open has already
  // kept the connected handle.
  if (auto bound_session = session->SimpleBind(config.BindDN, config.BindPassword); !bound_session) {
    return std::unexpected(
        Error::Wrap("Error binding to ZELK LDAP: ", std::move(bound_session.error())));
  }
  return session;
}

// Moving the session out relies on LogFatal not returning, as a failed result holds none.
LDAPSession LDAPConnect(const Config& config, std::chrono::seconds silence) {
  auto session = OpenDirectoryConnection(config, kConnectBound, silence);
  if (!session) LogFatal(session.error().text);
  return std::move(*session);
}
