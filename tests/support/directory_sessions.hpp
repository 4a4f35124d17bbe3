// Shared set-up of the directory and connection tests: configurations and sessions for the
// test directory.
#pragma once

#include <string>

#include "config/config.hpp"
#include "connection/connect.hpp"
#include "support/slapd_server.hpp"

namespace directorytest {

// A configuration for 127.0.0.1:`port` with the given account; the port defaults to the test
// directory's (which starts it and makes this process trust its CA).
inline Config LoopbackConfig(std::string servername = "127.0.0.1", int port = 0,
                             std::string dn = testsupport::kQueryDN,
                             std::string password = testsupport::kQueryPassword) {
  const int test_port = testsupport::TestDirectory().port();
  Config config;
  config.Servername = std::move(servername);
  config.ServerPort = static_cast<std::uint64_t>(port != 0 ? port : test_port);
  config.BindDN = std::move(dn);
  config.BindPassword = std::move(password);
  return config;
}

// An authenticated session to the test directory; throws when it cannot be opened.
inline LDAPSession QuerySession(std::string dn = testsupport::kQueryDN,
                                std::string password = testsupport::kQueryPassword) {
  return OpenDirectoryConnection(LoopbackConfig("127.0.0.1", 0, std::move(dn), std::move(password)))
      .value();
}

}  // namespace directorytest
