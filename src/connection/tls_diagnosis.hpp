// Finds out why a TLS connect failed, so the cause can name the reason.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "connection/verification_reports.hpp"

// What one connect attempt showed of its TLS handshake: the first bytes the server sent (the
// records before encryption starts, with the version the server chose), and the verification
// reports the client writes to its debug log (the only place it keeps the certificate's
// verification status). The same failure reads the same whichever TLS library the client uses.
class TLSDiagnosis {
 public:
  TLSDiagnosis();
  ~TLSDiagnosis();
  TLSDiagnosis(const TLSDiagnosis&) = delete;
  TLSDiagnosis& operator=(const TLSDiagnosis&) = delete;

  // Collects the client's verification reports made on this thread while the returned guard
  // lives; reports of other threads are dropped, and none ever reaches standard error.
  class Capture {
   public:
    explicit Capture(TLSDiagnosis& diagnosis);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
  };

  // Why the connect to `host` failed in words, when the attempt showed it: "the server did not
  // answer with TLS", a protocol version older than TLS 1.2 or none in common, or what is
  // wrong with the server's certificate. Nothing when TCP never stood or the failure was of another kind.
  std::optional<std::string> Reason(const std::string& host) const;

  // Whether a TCP connection to the server stood during the attempt.
  bool TCPStood() const;

  // Called by the socket stack and the debug log; not for others.
  void NoteConnected();
  // Takes the server's bytes in the order they came; false once no more are wanted.
  bool NoteServerBytes(std::string_view bytes);
  void NoteReport(const std::string& line);

 private:
  mutable std::mutex mutex_;
  bool tcp_stood_ = false;
  std::string greeting_;  // the server's first bytes, as many as their reading needs
  VerificationReports reports_;
};
