// Why a connect failed: the TLS layer's reason, or where and why the TCP part failed, found
// out by the tool itself, or the bound that passed.
#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "common/error.hpp"

struct addrinfo;
struct ldap;

// The addresses of a host, as the resolver gave them.
struct AddressListFree {
  void operator()(addrinfo* list) const;
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// The TCP addresses of `host` with `port`, or why there are none: "cannot resolve <host>:
// <resolver's reason>". Takes as long as the resolver does; run it where a deadline bounds it.
std::expected<AddressList, std::string> ResolveServer(const std::string& host, int port);

// "<host> port <port>", with an IPv6 address in brackets: "[::1] port 636".
std::string ServerPlace(const std::string& host, int port);

// Connects to each of `addresses` (those of `host`, with `port`) in turn, each attempt ending
// at `deadline` at the latest, and says why none worked: "cannot connect to <place>: <system's
// reason>" (the reason of the last address tried). Nothing when an address accepts the
// connection, which is closed again at once, or when there is no address.
std::optional<std::string> FindWhyUnreachable(const addrinfo* addresses, const std::string& host,
                                              int port,
                                              std::chrono::steady_clock::time_point deadline);

// The error of a connect that had not ended when `bound` passed: "no TLS session with <place>
// within <bound> seconds" once TCP stood, "no connection to <place> within <bound> seconds"
// before; a result error with code 200 "Network Error".
Error ConnectTimeoutError(bool tcp_stood, const std::string& host, int port,
                          std::chrono::seconds bound);

// The error of a connect that the client of `handle` gave up with `rc`: "Out of memory" when
// the client ran out of it; else a result error with code 200 "Network Error": "<client's
// text>: <TLS reason>" when the TLS layer gave a reason, else why TCP never stood
// (`unreachable`, from ResolveServer or FindWhyUnreachable), else the client's own text.
Error ConnectFailureError(ldap* handle, int rc, const std::optional<std::string>& tls_reason,
                          const std::optional<std::string>& unreachable);
