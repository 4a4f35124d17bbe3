// A throw-away OpenLDAP server for tests, run through tests/fixtures/slapd.sh.
#pragma once

#include <memory>
#include <string>

#include "support/configured_suffix.hpp"
#include "support/run_program.hpp"

namespace testsupport {

// When the server certificate is valid: from now on, until a day ago, or from tomorrow on.
enum class CertificateDates { Current, Expired, NotYetValid };

// What a server is started with; empty texts take the script's defaults.
struct SlapdOptions {
  std::string ldif{};          // entries to load; the first one is the suffix
  std::string extra_config{};  // a file of extra database lines, such as `limits`
  std::string ca_dir{};        // directory holding ca.pem and ca.key to sign with
  std::string san{};           // subjectAltName of the server certificate
  CertificateDates dates = CertificateDates::Current;  // of the server certificate
  bool plain = false;          // plain LDAP on the port instead of TLS
  bool log = false;            // keep the operation log in log_file()
  std::string access{};        // a file of access rules that come before the default ones
  // The domain components the entries are served below, in place of the LDIF's own suffix:
  // the ones this build searches, so the tests hold for any configured names.
  std::string suffix = ConfiguredDomainComponents();
};

// Starts a server in a fresh temporary directory; throws std::runtime_error when it does not
// come up. The destructor stops it.
class SlapdServer {
 public:
  explicit SlapdServer(const SlapdOptions& options);
  ~SlapdServer();
  SlapdServer(const SlapdServer&) = delete;
  SlapdServer& operator=(const SlapdServer&) = delete;

  int port() const { return port_; }
  // The directory of the server's files and its CA (ca.pem, ca.key) unless one was given.
  const std::string& dir() const { return dir_.path(); }
  // The CA certificate clients must trust, for LDAPTLS_CACERT.
  const std::string& ca_file() const { return ca_file_; }
  // The operation log (stats level) of a server started with `log`, such as
  // "conn=1001 op=2 UNBIND" and "conn=1001 fd=11 closed (connection lost)".
  std::string log_file() const { return dir_.path() + "/slapd.log"; }

 private:
  TempDir dir_;
  std::string ca_file_;
  int port_ = 0;
};

// Path of a file below tests/fixtures of the source tree.
std::string FixturePath(const std::string& name);

// The test directory of this program (tests/fixtures/directory.ldif, with limits.conf): started
// on first use and stopped when the program ends. Also points LDAPTLS_CACERT of this process at
// its CA, which the LDAP client reads once, at its first use.
const SlapdServer& TestDirectory();

// The directory of the report tests (tests/fixtures/reports.ldif), kept apart from the test
// directory so that its groups do not change the lookups other tests expect: started on first
// use and stopped when the program ends. It has the service account kQueryDN; clients trust it
// with LDAPTLS_CACERT set to its ca_file().
const SlapdServer& ReportDirectory();

// `text` with every "dc=example,dc=org", the suffix of the fixture LDIFs, replaced by the
// domain components this build searches below, where the test directories serve their entries.
std::string BelowConfiguredSuffix(std::string text);

// The bind DNs and passwords of the test directory's service accounts.
inline const std::string kQueryDN =
    std::string("cn=zelk-query,ou=services,") + ConfiguredDomainComponents();
inline constexpr const char* kQueryPassword = "query-secret";
inline const std::string kLimitedDN =
    std::string("cn=zelk-limited,ou=services,") + ConfiguredDomainComponents();
inline constexpr const char* kLimitedPassword = "limited-secret";

}  // namespace testsupport
