// Reads the clear-text start of a server's answer to the client's TLS hello: whether it is TLS
// at all, and which protocol version the server chose or why it refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// What the first bytes a server sent say, as far as they go.
struct ServerGreeting {
  // The first byte begins a TLS record (content types 20 to 24); false for no bytes.
  bool tls = false;
  // The protocol version the server chose in its hello, as the protocol writes it: 0x0302 for
  // TLS 1.1, 0x0303 for TLS 1.2, 0x0304 for TLS 1.3 (from the supported_versions extension,
  // which overrides the hello's legacy version field). Nothing when the bytes end before the
  // hello does, or when they hold no well-formed hello.
  std::optional<unsigned> version;
  // The description of the alert the server sent instead of its hello, such as 70
  // (protocol_version: the server speaks none of the versions the client offered).
  std::optional<unsigned> alert;
  // Whether more bytes cannot change the reading: the hello or the alert was read, or the
  // bytes are no TLS, or they begin with something else.
  bool complete = false;
};

// The most bytes a reading needs: a server's hello fits far within them, and bytes past them
// are never looked at.
inline constexpr std::size_t kServerGreetingBytes = 4096;

// Reads `bytes`, the server's bytes from the first on. Never fails: bytes that are not what a
// TLS server sends first give a reading without a version.
ServerGreeting ReadServerGreeting(std::string_view bytes);
