// The reading of each TLS library's verification reports into one verdict, and its words.
#include "connection/verification_reports.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Feeds log lines of a TLS library to a reader and compares the sentence made from its verdict.
// One reader takes a row's lines in order, so a verdict can draw on several of them, and the
// package given at construction decides which wording it understands. The host name in the
// sentence is the one passed here, not the one in the log line: the row that mentions ::1 still
// yields 127.0.0.1. No verdict gives nullopt.
std::optional<std::string> ReasonOf(TLSPackage package, const std::vector<std::string>& lines) {
  VerificationReports reports(package);
  for (const auto& line : lines) reports.Read(line);
  return DescribeVerdict(reports.Verdict(), "127.0.0.1");
}

// The same refusal reads the same whichever library reported it; the lines are the ones each
// build of the client writes.
TEST(VerificationReportsTest, EachLibrarysReportsGiveTheSameWords) {
  const std::string kUntrusted = "the server's certificate is not trusted: ";
  struct Case {
    TLSPackage package;
    std::vector<std::string> lines;
    std::optional<std::string> reason;
  };
  // The GnuTLS rows treat the hexadecimal number as a set of bits: 0x40 stands for an unknown
  // issuer, 0x400 for expiry and 0x200 for not valid yet. So 0x642 lists all three reasons, in
  // that fixed order, while 0x2 alone gives only the general sentence. The OpenSSL rows go by the
  // err number: 19 and 20 mean the issuer, 10 expiry, 9 not valid yet, 28 the general sentence,
  // and 0 no refusal. A number that does not parse, such as 0xzz or x, must not produce a verdict.
  const Case kCases[] = {
      {TLSPackage::GnuTLS, {"TLS: peer cert untrusted or revoked (0x42)\n"},
       kUntrusted + "its issuer is unknown"},
      {TLSPackage::OpenSSL,
       {"TLS certificate verification: depth: 1, err: 19, subject: /CN=ca,", " issuer: /CN=ca\n",
        "TLS certificate verification: Error, self-signed certificate in certificate chain\n"},
       kUntrusted + "its issuer is unknown"},
      {TLSPackage::OpenSSL, {"TLS certificate verification: depth: 0, err: 20, subject: /CN=s,"},
       kUntrusted + "its issuer is unknown"},
      {TLSPackage::GnuTLS, {"TLS: peer cert untrusted or revoked (0x402)\n"},
       kUntrusted + "it has expired"},
      {TLSPackage::GnuTLS, {"TLS: peer certificate is expired\n"}, kUntrusted + "it has expired"},
      {TLSPackage::OpenSSL,
       {"TLS certificate verification: depth: 1, err: 0, subject: /CN=ca,",
        "TLS certificate verification: depth: 0, err: 10, subject: /CN=s,"},
       kUntrusted + "it has expired"},
      {TLSPackage::GnuTLS, {"TLS: peer cert untrusted or revoked (0x202)\n"},
       kUntrusted + "it is not valid yet"},
      {TLSPackage::GnuTLS, {"TLS: peer certificate not yet active\n"},
       kUntrusted + "it is not valid yet"},
      {TLSPackage::OpenSSL, {"TLS certificate verification: depth: 0, err: 9, subject: /CN=s,"},
       kUntrusted + "it is not valid yet"},
      {TLSPackage::GnuTLS, {"TLS: peer cert untrusted or revoked (0x642)\n"},
       kUntrusted + "its issuer is unknown, it has expired, it is not valid yet"},
      {TLSPackage::GnuTLS, {"TLS: peer cert untrusted or revoked (0x2)\n"},
       "the server's certificate does not verify"},
      {TLSPackage::OpenSSL, {"TLS certificate verification: depth: 0, err: 28, subject: /CN=s,"},
       "the server's certificate does not verify"},
      {TLSPackage::GnuTLS,
       {"TLS: hostname (127.0.0.1) does not match common name in certificate (zelk test server).\n"},
       "the server's certificate is not valid for the host name \"127.0.0.1\""},
      {TLSPackage::OpenSSL,
       {"TLS: hostname (::1) does not match subjectAltName in certificate.\n"},
       "the server's certificate is not valid for the host name \"127.0.0.1\""},
      {TLSPackage::OpenSSL, {"TLS: unable to get common name from peer certificate.\n"},
       "the server's certificate is not valid for the host name \"127.0.0.1\""},
      // Nothing refused, or lines that carry no value: the library's own text stays.
      {TLSPackage::OpenSSL,
       {"TLS certificate verification: depth: 0, err: 0, subject: /CN=s,",
        "TLS: can't connect: error:0A000102:SSL routines::unsupported protocol.\n"},
       std::nullopt},
      {TLSPackage::GnuTLS, {"TLS: peer cert untrusted or revoked (0xzz)\n"}, std::nullopt},
      {TLSPackage::OpenSSL, {"TLS certificate verification: depth: 0, err: x, subject: /CN=s,"},
       std::nullopt},
      // One library's lines mean nothing to the other's reader.
      {TLSPackage::OpenSSL, {"TLS: peer cert untrusted or revoked (0x42)\n"}, std::nullopt},
      {TLSPackage::GnuTLS, {"TLS certificate verification: depth: 0, err: 10, subject: /CN=s,"},
       std::nullopt},
      {TLSPackage::Other, {"TLS: peer cert untrusted or revoked (0x42)\n"}, std::nullopt},
  };
  for (const auto& c : kCases) {
    // The first line labels a failure, so each row needs at least one line; front() on an empty
    // vector is undefined. Rows that start with the same line cannot be told apart by this label.
    EXPECT_EQ(ReasonOf(c.package, c.lines), c.reason) << c.lines.front();
  }
}

}  // namespace
