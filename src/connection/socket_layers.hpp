// Where the tool's own layers sit in the client's socket stack, between TCP and TLS.
#pragma once

#include <lber.h>

// The first byte the server sends is recorded right above TCP; the read-ahead buffer sits
// above that recorder and below TLS, so the recorder sees the bytes as the server sent them.
inline constexpr int kGreetingLevel = LBER_SBIOD_LEVEL_PROVIDER + 1;
inline constexpr int kReadAheadLevel = LBER_SBIOD_LEVEL_PROVIDER + 2;
