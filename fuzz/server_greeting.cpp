// Fuzzes the reading of a server's first TLS bytes: a reading that says it is complete does not
// change with more bytes, and a version or alert is read only from a record of its kind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks.hpp"
#include "connection/server_greeting.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ServerGreeting whole = ReadServerGreeting(bytes);
  fuzzcheck::Require(whole.tls == (!bytes.empty() && data[0] >= 20 && data[0] <= 24),
                     "TLS is not told by the first byte", bytes);
  fuzzcheck::Require(!whole.version || (whole.tls && whole.complete && data[0] == 22),
                     "a version without a complete TLS handshake", bytes);
  fuzzcheck::Require(!whole.alert || (whole.complete && !whole.version && data[0] == 21),
                     "an alert without an alert record", bytes);
  // A few prefixes: each that reads as complete must read as the whole does.
  for (const std::size_t cut : {size / 4, size / 2, size - size / 8, size > 0 ? size - 1 : 0}) {
    const ServerGreeting part = ReadServerGreeting(bytes.substr(0, cut));
    if (!part.complete) continue;
    fuzzcheck::Require(part.tls == whole.tls && part.version == whole.version &&
                           part.alert == whole.alert && whole.complete,
                       "a complete reading changed with more bytes", bytes);
  }
  return 0;
}
