// Reads the client's reports of its check of the server's certificate into what is wrong with
// the certificate, the same for either TLS library the client may be built with.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "connection/tls_settings.hpp"

// What can be wrong with a server's certificate, most telling first.
enum class CertificateFault {
  IssuerUnknown,
  Expired,
  NotYetValid,
  Revoked,
  IssuerNotCA,
  BadSignature,
  InsecureAlgorithm,
  NotForThisServer,
  IssuerConstraints,
  NotForServers,
  UnknownCriticalExtension,
};
inline constexpr std::size_t kCertificateFaults = 11;

// The outcome of the check, as the reports gave it.
struct CertificateVerdict {
  bool rejected = false;  // the certificate did not verify, whether or not a fault was named
  std::bitset<kCertificateFaults> faults;
  bool other_host = false;  // the certificate does not name the host the client dialled
};

// Turns the trace lines the client writes while it checks a certificate into a verdict. The
// client keeps the check's result nowhere else; each TLS library has lines of its own, and
// what they carry are the library's own values (GnuTLS's status bits, OpenSSL's verification
// error numbers), which are read here rather than their wording.
class VerificationReports {
 public:
  explicit VerificationReports(TLSPackage package) : package_(package) {}

  // Takes one trace line of the client; lines that are no verification report change nothing.
  void Read(std::string_view line);

  const CertificateVerdict& Verdict() const { return verdict_; }

 private:
  TLSPackage package_;
  CertificateVerdict verdict_;
};

// Why the server's certificate was refused, in words: "the server's certificate is not
// trusted: its issuer is unknown, it has expired", "the server's certificate does not verify",
// or "the server's certificate is not valid for the host name "<host>"". Nothing when the
// verdict refused nothing.
std::optional<std::string> DescribeVerdict(const CertificateVerdict& verdict,
                                           const std::string& host);
