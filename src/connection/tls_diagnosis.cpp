// Records the server's first byte and the client's verification reports of one connect.
#include "connection/tls_diagnosis.hpp"

#include <ldap.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <string_view>


namespace {

// The client's trace debug level (LDAP_DEBUG_TRACE of its sources), which includes the
// certificate status report.
constexpr int kTraceLevel = 0x0001;

thread_local TLSDiagnosis* capturing = nullptr;
std::mutex level_mutex;
int capturers = 0;  // the client's debug level is process-wide; on while any capture lives

// Called from inside the client, which no exception may pass through: a report that cannot be
// kept (for lack of memory) only leaves the diagnosis less specific.
void PrintReport(const char* line) {
  if (capturing == nullptr || line == nullptr) return;
  try {
    capturing->NoteReport(line);
  } catch (...) {
  }
}

void SetDebugLevel(int level) { ldap_set_option(nullptr, LDAP_OPT_DEBUG_LEVEL, &level); }

constexpr unsigned kExpired = 1u << 10;

// The certificate status bits of the TLS library, in words, most telling first.
struct StatusWords {
  unsigned bit;
  std::string_view words;
};
constexpr std::array<StatusWords, 11> kStatusWords{{
    {1u << 6, "its issuer is unknown"},
    {kExpired, "it has expired"},
    {1u << 9, "it is not valid yet"},
    {1u << 5, "it has been revoked"},
    {1u << 7, "its issuer is not a certificate authority"},
    {1u << 11, "its signature does not verify"},
    {1u << 8, "it is signed with an insecure algorithm"},
    {1u << 14, "it is not issued for this server"},
    {1u << 16, "its issuer's constraints do not allow it"},
    {1u << 18, "it is not meant for a server"},
    {1u << 21, "it has critical extensions that are not understood"},
}};

// TLS records begin with a content type from 20 (change cipher spec) to 24 (heartbeat).
bool BeginsTLSRecord(int byte) { return byte >= 20 && byte <= 24; }

}  // namespace

TLSDiagnosis::TLSDiagnosis() {
  static std::once_flag printer;
  std::call_once(printer, [] {
    ber_set_option(nullptr, LBER_OPT_LOG_PRINT_FN, reinterpret_cast<const void*>(&PrintReport));
  });
}

TLSDiagnosis::~TLSDiagnosis() = default;

TLSDiagnosis::Capture::Capture(TLSDiagnosis& diagnosis) {
  capturing = &diagnosis;
  std::lock_guard lock(level_mutex);
  if (capturers++ == 0) SetDebugLevel(kTraceLevel);
}

TLSDiagnosis::Capture::~Capture() {
  {
    std::lock_guard lock(level_mutex);
    if (--capturers == 0) SetDebugLevel(0);
  }
  capturing = nullptr;
}

void TLSDiagnosis::NoteConnected() {
  std::lock_guard lock(mutex_);
  tcp_stood_ = true;
  first_byte_ = -1;  // a new socket: nothing read from it yet
}

bool TLSDiagnosis::TCPStood() const {
  std::lock_guard lock(mutex_);
  return tcp_stood_;
}

void TLSDiagnosis::NoteFirstByte(int byte) {
  std::lock_guard lock(mutex_);
  first_byte_ = byte;
}

// The reports read here: "TLS: peer cert untrusted or revoked (0x42)", "TLS: hostname (h) does
// not match ...", "TLS: peer certificate is expired".
void TLSDiagnosis::NoteReport(const std::string& line) {
  constexpr std::string_view kStatus = "TLS: peer cert untrusted or revoked (0x";
  constexpr std::string_view kHost = "TLS: hostname (";
  std::lock_guard lock(mutex_);
  if (line.starts_with(kStatus)) {
    status_ = static_cast<unsigned>(std::strtoul(line.c_str() + kStatus.size(), nullptr, 16));
  } else if (line.starts_with(kHost) && line.find(") does not match") != std::string::npos) {
    unmatched_host_ = line.substr(kHost.size(), line.find(") does not match") - kHost.size());
  } else if (line.starts_with("TLS: peer certificate is expired")) {
    status_ |= kExpired;
  }
}

std::optional<std::string> TLSDiagnosis::Reason() const {
  std::lock_guard lock(mutex_);
  if (!tcp_stood_) return std::nullopt;
  if (!BeginsTLSRecord(first_byte_)) return "the server did not answer with TLS";
  std::string words;
  for (const auto& [bit, text] : kStatusWords) {
    if ((status_ & bit) == 0) continue;
    words += (words.empty() ? "" : ", ") + std::string(text);
  }
  if (!words.empty()) return "the server's certificate is not trusted: " + words;
  if (status_ != 0) return "the server's certificate does not verify";
  if (!unmatched_host_.empty()) {
    return "the server's certificate is not valid for the host name \"" + unmatched_host_ + "\"";
  }
  return std::nullopt;
}
