// Where the tool's own layers sit in the client's socket stack: between TCP and TLS, and above
// TLS where the LDAP messages pass in clear.
#pragma once

#include <lber.h>

// The first byte the server sends is recorded right above TCP, and so is the time of every
// arrival; the read-ahead buffer sits above both and below TLS, so they see the bytes as the
// server sent them, when it sent them.
inline constexpr int kGreetingLevel = LBER_SBIOD_LEVEL_PROVIDER + 1;
inline constexpr int kArrivalLevel = LBER_SBIOD_LEVEL_PROVIDER + 2;
inline constexpr int kReadAheadLevel = LBER_SBIOD_LEVEL_PROVIDER + 3;
// The lengths of the LDAP messages are read above TLS, before the client sees them.
inline constexpr int kMessageFramingLevel = LBER_SBIOD_LEVEL_APPLICATION + 1;
