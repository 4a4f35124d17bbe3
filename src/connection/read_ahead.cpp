// Installs the client's read-ahead layer between TCP and TLS.
#include "connection/read_ahead.hpp"

#include <ldap.h>

#include "connection/socket_layers.hpp"

namespace {

// Pushes liblber's read-ahead layer with a 64 KiB buffer onto each new connection's socket, below
// TLS.
constexpr int kBufferBytes = 64 * 1024;

int Connected(LDAP*, Sockbuf* socket, LDAPURLDesc*, sockaddr*, ldap_conncb*) {
  int size = kBufferBytes;
  return ber_sockbuf_add_io(socket, &ber_sockbuf_io_readahead, kReadAheadLevel, &size);
}

void Closed(LDAP*, Sockbuf*, ldap_conncb*) {}

// Shared by all connections; Connected keeps no state between calls.
ldap_conncb callbacks{&Connected, &Closed, nullptr};

}  // namespace

ldap_conncb* ReadAheadCallbacks() { return &callbacks; }
