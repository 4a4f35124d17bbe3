// Reads the TLS records a server sends first and the server hello they carry (RFC 5246 and
// RFC 8446: both keep the records and the hello in clear text).
#include "connection/server_greeting.hpp"

#include <string>

namespace {

constexpr unsigned kAlertRecord = 21;
constexpr unsigned kHandshakeRecord = 22;
constexpr unsigned kServerHello = 2;
constexpr unsigned kSupportedVersions = 43;
constexpr std::size_t kMaxRecordBody = (1u << 14) + 2048;  // the largest encrypted record

// A bounds-checked reader of big-endian fields.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}

  // The next `size` bytes as a number, or nothing when fewer are left.
  std::optional<unsigned> Number(std::size_t size) {
    if (bytes_.size() - at_ < size) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      value = (value << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
    }
    at_ += size;
    return value;
  }

  // The next `size` bytes, or nothing when fewer are left.
  std::optional<std::string_view> Bytes(std::size_t size) {
    if (bytes_.size() - at_ < size) return std::nullopt;
    const std::string_view taken = bytes_.substr(at_, size);
    at_ += size;
    return taken;
  }

  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The version a whole server hello body chooses, or nothing when the body is malformed.
std::optional<unsigned> ChosenVersion(std::string_view body) {
  Fields hello(body);
  const auto legacy_version = hello.Number(2);
  const auto session_id_size = hello.Bytes(32) ? hello.Number(1) : std::nullopt;
  if (!legacy_version || !session_id_size || !hello.Bytes(*session_id_size) ||
      !hello.Bytes(2 + 1)) {  // the cipher suite and the compression method
    return std::nullopt;
  }
  if (hello.AtEnd()) return legacy_version;  // a hello without extensions
  const auto extensions_size = hello.Number(2);
  const auto extensions_bytes = extensions_size ? hello.Bytes(*extensions_size) : std::nullopt;
  if (!extensions_bytes || !hello.AtEnd()) return std::nullopt;
  Fields extensions(*extensions_bytes);
  std::optional<unsigned> chosen = legacy_version;
  while (!extensions.AtEnd()) {
    const auto type = extensions.Number(2);
    const auto size = type ? extensions.Number(2) : std::nullopt;
    const auto data = size ? extensions.Bytes(*size) : std::nullopt;
    if (!data) return std::nullopt;
    if (*type != kSupportedVersions) continue;
    Fields selected(*data);
    chosen = selected.Number(2);
    if (!chosen || !selected.AtEnd()) return std::nullopt;
  }
  return chosen;
}

}  // namespace

ServerGreeting ReadServerGreeting(std::string_view bytes) {
  bytes = bytes.substr(0, kServerGreetingBytes);
  ServerGreeting greeting;
  if (bytes.empty()) return greeting;
  const auto first = static_cast<unsigned char>(bytes[0]);
  greeting.tls = first >= 20 && first <= 24;
  greeting.complete = true;
  if (first == kAlertRecord) {
    Fields alert(bytes);
    const auto size = alert.Bytes(3) ? alert.Number(2) : std::nullopt;
    const auto description = size && *size >= 2 && alert.Bytes(1) ? alert.Number(1) : std::nullopt;
    greeting.alert = description;
    greeting.complete = description.has_value() || (size && *size < 2);
    return greeting;
  }
  if (first != kHandshakeRecord) return greeting;
  // The hello may span records: their bodies join into one stream of handshake messages.
  std::string handshake;
  Fields records(bytes);
  for (;;) {
    if (handshake.size() >= 4) {
      Fields header(handshake);
      const auto type = header.Number(1);
      const auto size = header.Number(3);
      if (*type != kServerHello) return greeting;
      if (handshake.size() >= 4 + *size) {
        greeting.version = ChosenVersion(std::string_view(handshake).substr(4, *size));
        return greeting;
      }
    }
    const auto type = records.Number(1);
    const auto version = type ? records.Number(2) : std::nullopt;
    const auto size = version ? records.Number(2) : std::nullopt;
    const auto body = size && *size <= kMaxRecordBody ? records.Bytes(*size) : std::nullopt;
    if (type && *type != kHandshakeRecord) return greeting;  // the hello never came
    if (size && *size > kMaxRecordBody) return greeting;
    if (!body) break;  // the record is not all there yet
    handshake += *body;
  }
  greeting.complete = false;
  return greeting;
}
