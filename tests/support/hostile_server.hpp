// A scriptable TLS directory server for tests, run through tests/fixtures/hostile_ldap_server.py:
// it answers each request as a scenario says, with well-formed, unusual or broken bytes.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace testsupport {

// The server's certificate and key, signed by a CA made for this test program on first use.
struct HostileCertificates {
  std::string ca_file;
  std::string cert_file;
  std::string key_file;
};
const HostileCertificates& HostileServerCertificates();

// Serves every connection on 127.0.0.1 with `scenario` (the script describes its form: actions
// for the bind, for each search in turn, and for later searches) until destroyed. Throws
// std::runtime_error when the server does not come up.
class HostileServer {
 public:
  explicit HostileServer(const nlohmann::json& scenario);
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  int port() const { return port_; }

  // The server, port, bind DN, password and CA variables that point the binary at this server.
  Environment Settings() const;

  // What the server recorded, one JSON object per event, once every connection has ended (or
  // after a few seconds of waiting for that).
  std::vector<nlohmann::json> Events() const;

  // The kinds of the requests received on `connection` (counted from 0) in order: "bind",
  // "search", "unbind", "abandon", ...
  std::vector<std::string> RequestKinds(int connection = 0) const;

  // How `connection` ended: "eof" (the client's socket closed without a TLS close alert, as when
  // its process ends), "close_notify" (the client closed TLS), "closed" (by the server),
  // "handshake failed", "error: ...", or "" while it is open.
  std::string Ending(int connection = 0) const;

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testsupport
