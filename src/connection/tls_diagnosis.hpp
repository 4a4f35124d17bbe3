// Finds out why a TLS connect failed, so the cause can name the reason.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// What one connect attempt showed of its TLS handshake: the first byte the server sent, and the
// verification reports the client writes to its debug log (the only place it keeps the
// certificate's verification status).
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

  // Why the connect failed in words, when the attempt showed it: "the server did not answer
  // with TLS", or what is wrong with the server's certificate. Nothing when TCP never stood or
  // the failure was of another kind.
  std::optional<std::string> Reason() const;

  // Whether a TCP connection to the server stood during the attempt.
  bool TCPStood() const;

  // Called by the socket stack and the debug log; not for others.
  void NoteConnected();
  void NoteFirstByte(int byte);
  void NoteReport(const std::string& line);

 private:
  mutable std::mutex mutex_;
  bool tcp_stood_ = false;
  int first_byte_ = -1;  // -1: the server sent nothing before the connect ended
  unsigned status_ = 0;  // the TLS library's certificate status bits, 0 when none reported
  std::string unmatched_host_;  // the host name the certificate is not valid for
};
