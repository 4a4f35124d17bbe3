// Environment settings for runs of the binary against loopback directory servers.
#include "support/directory_settings.hpp"

#include "support/loopback_sockets.hpp"

namespace testsupport {

// Builds the variable tables that point the binary at 127.0.0.1. Settings for the test directory
// go through the general builder, with the CA file and the default port read from the shared
// server, while the closed-port table is written out separately.
Environment LoopbackServerSettings(const std::string& ca_file, int port, const std::string& dn,
                                   const std::string& password) {
  return {{"LDAPTLS_CACERT", ca_file},
          {"ZELK_LDAP_SERVER", "127.0.0.1"},
          {"ZELK_LDAP_SERVER_PORT", std::to_string(port)},
          {"ZELK_LDAP_BINDDN", dn},
          {"ZELK_LDAP_BINDPASS", password}};
}

Environment TestDirectorySettings(int port, const std::string& dn, const std::string& password) {
  const SlapdServer& directory = TestDirectory();
  return LoopbackServerSettings(directory.ca_file(), port != 0 ? port : directory.port(), dn,
                                password);
}

Environment ClosedPortSettings() {
  // No CA file is named, because the connection is refused before a TLS handshake could need one.
  return {{"ZELK_LDAP_SERVER", "127.0.0.1"},
          {"ZELK_LDAP_SERVER_PORT", std::to_string(ClosedLoopbackPort())},
          {"ZELK_LDAP_BINDDN", "cn=reader"},
          {"ZELK_LDAP_BINDPASS", "secret"}};
}

}  // namespace testsupport
