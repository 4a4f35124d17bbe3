// A throw-away Samba Active Directory domain controller for tests, run through
// tests/fixtures/samba_dc.sh in a network namespace of its own; the tool is run inside it.
#pragma once

#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace testsupport {

// Empty when this process can run a domain controller, else why not: it needs root (for the
// namespace and Samba's files) and unshare and nsenter on the PATH.
std::string WhyNoDomainController();

// Starts a domain controller with the entries of `ldif` in a fresh temporary directory, from the
// provisioned domain cached in `cache_dir` (made there first when missing); throws
// std::runtime_error when it does not come up. The destructor stops it.
class SambaDomainController {
 public:
  SambaDomainController(const std::string& ldif, const std::string& cache_dir);
  ~SambaDomainController();
  SambaDomainController(const SambaDomainController&) = delete;
  SambaDomainController& operator=(const SambaDomainController&) = delete;

  // The CA certificate clients must trust, for LDAPTLS_CACERT.
  std::string ca_file() const { return dir_.path() + "/ca.pem"; }
  // Runs the zelk-ldap-query binary inside the server's network namespace, where the server
  // listens on 127.0.0.1 port 636.
  ProgramResult RunZelk(const std::vector<std::string>& args, const Environment& env) const;

 private:
  TempDir dir_;
  int pid_ = 0;
};

// The domain controller of this program (tests/fixtures/samba_directory.ldif, its provisioned
// domain cached below the build directory): started on first use and stopped when the program
// ends.
const SambaDomainController& TestDomainController();

// The service account of the test domain.
inline constexpr const char* kDomainQueryDN = "CN=zelk-query,OU=services,OU=IDM,DC=example,DC=org";
inline constexpr const char* kDomainQueryPassword = "query-secret";

}  // namespace testsupport
