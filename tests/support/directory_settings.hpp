// Environment settings that point the real binary at a loopback directory server: the test
// directory, or a port where nothing listens. No test run of a lookup may name any other host.
#pragma once

#include <string>

#include "support/run_program.hpp"
#include "support/slapd_server.hpp"

namespace testsupport {

// The server, port, bind DN, password and CA variables that make the binary bind as `dn` to a
// server on 127.0.0.1 `port` whose certificate the CA file `ca_file` signed.
Environment LoopbackServerSettings(const std::string& ca_file, int port, const std::string& dn,
                                   const std::string& password);

// The server, port, bind DN, password and CA variables that make the binary bind to the test
// directory on 127.0.0.1 as `dn`; `port` replaces the directory's port when not 0. Starts the
// test directory; throws std::runtime_error when it does not come up.
Environment TestDirectorySettings(int port = 0, const std::string& dn = kQueryDN,
                                  const std::string& password = kQueryPassword);

// Settings that pass the configuration check and point at 127.0.0.1 on a port where nothing
// listens, so a run that gets past the check ends with CannotConnectLine.
Environment ClosedPortSettings();

// The fatal line of a run whose server refuses connections on 127.0.0.1 `port`.
inline std::string CannotConnectLine(const std::string& port) {
  return "Error connecting to ZELK LDAP: LDAP Result Code 200 \"Network Error\": cannot connect "
         "to 127.0.0.1 port " + port + ": Connection refused\n";
}

}  // namespace testsupport
