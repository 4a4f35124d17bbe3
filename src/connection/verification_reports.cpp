// The verification reports of the client's GnuTLS and OpenSSL builds, and the words of a
// verdict.
#include "connection/verification_reports.hpp"

#include <array>
#include <charconv>
#include <cstdint>

namespace {

using Fault = CertificateFault;

// The bits of GnuTLS's certificate status (gnutls_certificate_status_t) and their faults.
struct StatusBit {
  unsigned bit;
  Fault fault;
};
constexpr std::array<StatusBit, 11> kGnuTLSStatusBits{{
    {1u << 6, Fault::IssuerUnknown},              // signer not found
    {1u << 10, Fault::Expired},                   // expired
    {1u << 9, Fault::NotYetValid},                // not activated
    {1u << 5, Fault::Revoked},                    // revoked
    {1u << 7, Fault::IssuerNotCA},                // signer not a CA
    {1u << 11, Fault::BadSignature},              // signature failure
    {1u << 8, Fault::InsecureAlgorithm},          // insecure algorithm
    {1u << 14, Fault::NotForThisServer},          // unexpected owner
    {1u << 16, Fault::IssuerConstraints},         // signer constraints failure
    {1u << 18, Fault::NotForServers},             // purpose mismatch
    {1u << 21, Fault::UnknownCriticalExtension},  // unknown critical extensions
}};

// OpenSSL's verification error numbers (X509_V_ERR_*) and their faults.
struct ErrorNumber {
  int number;
  Fault fault;
};
constexpr std::array<ErrorNumber, 23> kOpenSSLErrors{{
    {2, Fault::IssuerUnknown},              // unable to get issuer certificate
    {18, Fault::IssuerUnknown},             // self-signed certificate
    {19, Fault::IssuerUnknown},             // self-signed certificate in the chain
    {20, Fault::IssuerUnknown},             // unable to get local issuer certificate
    {21, Fault::IssuerUnknown},             // unable to verify the first certificate
    {27, Fault::IssuerUnknown},             // certificate not trusted
    {10, Fault::Expired},                   // certificate has expired
    {9, Fault::NotYetValid},                // certificate is not yet valid
    {23, Fault::Revoked},                   // certificate revoked
    {24, Fault::IssuerNotCA},               // invalid CA certificate
    {37, Fault::IssuerNotCA},               // key usage does not include certificate signing
    {4, Fault::BadSignature},               // unable to decrypt the certificate's signature
    {6, Fault::BadSignature},               // unable to decode the issuer's public key
    {7, Fault::BadSignature},               // certificate signature failure
    {66, Fault::InsecureAlgorithm},         // end entity key too small
    {67, Fault::InsecureAlgorithm},         // CA key too small
    {68, Fault::InsecureAlgorithm},         // CA signature digest too weak
    {62, Fault::NotForThisServer},          // host name mismatch
    {64, Fault::NotForThisServer},          // IP address mismatch
    {25, Fault::IssuerConstraints},         // path length constraint exceeded
    {47, Fault::IssuerConstraints},         // permitted subtree violation
    {26, Fault::NotForServers},             // unsupported certificate purpose
    {34, Fault::UnknownCriticalExtension},  // unhandled critical extension
}};

// The words of each fault, in the order of CertificateFault.
constexpr std::array<std::string_view, kCertificateFaults> kFaultWords{{
    "its issuer is unknown",
    "it has expired",
    "it is not valid yet",
    "it has been revoked",
    "its issuer is not a certificate authority",
    "its signature does not verify",
    "it is signed with an insecure algorithm",
    "it is not issued for this server",
    "its issuer's constraints do not allow it",
    "it is not meant for a server",
    "it has critical extensions that are not understood",
}};

void Mark(CertificateVerdict& verdict, Fault fault) {
  verdict.faults.set(static_cast<std::size_t>(fault));
}

// The number written in `base` at the start of `text`, when there is one.
template <typename Number>
std::optional<Number> LeadingNumber(std::string_view text, int base) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

// "TLS: peer cert untrusted or revoked (0x42)", then, when the status was clean, one of
// "TLS: peer certificate is expired" and "TLS: peer certificate not yet active".
void ReadGnuTLS(std::string_view line, CertificateVerdict& verdict) {
  constexpr std::string_view kStatus = "TLS: peer cert untrusted or revoked (0x";
  if (line.starts_with(kStatus)) {
    const auto status = LeadingNumber<std::uint32_t>(line.substr(kStatus.size()), 16);
    if (!status) return;
    verdict.rejected = true;
    for (const auto& [bit, fault] : kGnuTLSStatusBits) {
      if ((*status & bit) != 0) Mark(verdict, fault);
    }
  } else if (line.starts_with("TLS: peer certificate is expired")) {
    verdict.rejected = true;
    Mark(verdict, Fault::Expired);
  } else if (line.starts_with("TLS: peer certificate not yet active")) {
    verdict.rejected = true;
    Mark(verdict, Fault::NotYetValid);
  }
}

// "TLS certificate verification: depth: 0, err: 10, subject: ...", once per certificate of
// the chain; an error number other than 0 is why the check stopped.
void ReadOpenSSL(std::string_view line, CertificateVerdict& verdict) {
  constexpr std::string_view kReport = "TLS certificate verification: depth: ";
  constexpr std::string_view kError = ", err: ";
  if (!line.starts_with(kReport)) return;
  const auto at = line.find(kError, kReport.size());
  if (at == std::string_view::npos) return;
  const auto number = LeadingNumber<int>(line.substr(at + kError.size()), 10);
  if (!number || *number == 0) return;
  verdict.rejected = true;
  for (const auto& [known, fault] : kOpenSSLErrors) {
    if (known == *number) Mark(verdict, fault);
  }
}

}  // namespace

// Both builds check the host name themselves, after the handshake, with the same lines:
// "TLS: hostname (h) does not match subjectAltName in certificate." or "... does not match
// common name in certificate (cn).", or "TLS: unable to get common name from peer
// certificate." when the names it has do not fit and it has no common name to try.
void VerificationReports::Read(std::string_view line) {
  if ((line.starts_with("TLS: hostname (") && line.find(") does not match") != line.npos) ||
      line.starts_with("TLS: unable to get common name from peer certificate")) {
    verdict_.other_host = true;
    return;
  }
  switch (package_) {
    case TLSPackage::GnuTLS:
      ReadGnuTLS(line, verdict_);
      break;
    case TLSPackage::OpenSSL:
      ReadOpenSSL(line, verdict_);
      break;
    case TLSPackage::Other:
      break;
  }
}

std::optional<std::string> DescribeVerdict(const CertificateVerdict& verdict,
                                           const std::string& host) {
  std::string words;
  for (std::size_t fault = 0; fault < kCertificateFaults; ++fault) {
    if (!verdict.faults.test(fault)) continue;
    words += (words.empty() ? "" : ", ") + std::string(kFaultWords[fault]);
  }
  if (!words.empty()) return "the server's certificate is not trusted: " + words;
  if (verdict.rejected) return "the server's certificate does not verify";
  if (verdict.other_host) {
    return "the server's certificate is not valid for the host name \"" + host + "\"";
  }
  return std::nullopt;
}
