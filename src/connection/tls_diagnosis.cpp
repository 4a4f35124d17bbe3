// Records the server's first bytes and the client's verification reports of one connect.
#include "connection/tls_diagnosis.hpp"

#include <ldap.h>

#include <string_view>

#include "connection/server_greeting.hpp"
#include "connection/tls_settings.hpp"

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

// A server that chose a version older than TLS 1.2, which the client refuses, or that refused
// every version the client offered (TLS 1.2 and newer) with a protocol_version alert; in the
// words the tool has always given for it.
constexpr std::string_view kVersionRefused =
    "A packet with illegal or unsupported version was received.";
constexpr unsigned kTLS12 = 0x0303;
constexpr unsigned kProtocolVersionAlert = 70;

}  // namespace

TLSDiagnosis::TLSDiagnosis() : reports_(ClientTLSPackage()) {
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
  greeting_.clear();  // a new socket: nothing read from it yet
}

bool TLSDiagnosis::TCPStood() const {
  std::lock_guard lock(mutex_);
  return tcp_stood_;
}

bool TLSDiagnosis::NoteServerBytes(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  greeting_ += bytes.substr(0, kServerGreetingBytes - greeting_.size());
  return greeting_.size() < kServerGreetingBytes && !ReadServerGreeting(greeting_).complete;
}

void TLSDiagnosis::NoteReport(const std::string& line) {
  std::lock_guard lock(mutex_);
  reports_.Read(line);
}

std::optional<std::string> TLSDiagnosis::Reason(const std::string& host) const {
  std::lock_guard lock(mutex_);
  if (!tcp_stood_) return std::nullopt;
  const ServerGreeting greeting = ReadServerGreeting(greeting_);
  if (!greeting.tls) return "the server did not answer with TLS";
  if ((greeting.version && *greeting.version < kTLS12) || greeting.alert == kProtocolVersionAlert) {
    return std::string(kVersionRefused);
  }
  return DescribeVerdict(reports_.Verdict(), host);
}
