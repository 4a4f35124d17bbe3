// A throw-away 389 Directory Server for tests, run through tests/fixtures/dirsrv.sh on 127.0.0.1.
#pragma once

#include <string>

#include "support/configured_suffix.hpp"
#include "support/run_program.hpp"

namespace testsupport {

// Empty when this process can run a 389 Directory Server, else why not: the server runs as the
// user dirsrv, which only root can switch to, and its instance is made with unshare.
std::string WhyNoDirectoryServer();

// What a server is started with.
struct DirsrvOptions {
  std::string ldif{};  // entries to load; the first one is the suffix
  // The server's own limits (cn=config's nsslapd-sizelimit and nsslapd-pagedsizelimit); 0 keeps
  // its defaults (2,000 entries per search, paged searches under the same limit).
  int size_limit = 0;
  int paged_limit = 0;
  // The domain components the entries are served below, in place of the LDIF's own suffix.
  std::string suffix = ConfiguredDomainComponents();
};

// Starts a server in a fresh temporary directory, from the instance cached below the build
// directory (made there first when missing); throws std::runtime_error when it does not come up.
// The destructor stops it.
class DirsrvServer {
 public:
  explicit DirsrvServer(const DirsrvOptions& options);
  ~DirsrvServer();
  DirsrvServer(const DirsrvServer&) = delete;
  DirsrvServer& operator=(const DirsrvServer&) = delete;

  int port() const { return port_; }
  // The CA certificate clients must trust, for LDAPTLS_CACERT.
  std::string ca_file() const { return dir_.path() + "/ca.pem"; }

 private:
  TempDir dir_;
  int port_ = 0;
};

}  // namespace testsupport
