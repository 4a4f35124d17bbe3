// Why a connect failed: the TLS layer's reason, or where and why the TCP part failed, found
// out by the tool itself, or the bound that passed.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "common/error.hpp"

struct ldap;

// "<host> port <port>", with an IPv6 address in brackets: "[::1] port 636".
std::string ServerPlace(const std::string& host, int port);

// Resolves `host` and connects to each of its addresses on `port` in turn, each attempt ending
// at `deadline` at the latest, and says why none worked: "cannot resolve <host>: <resolver's
// reason>" or "cannot connect to <place>: <system's reason>" (the reason of the last address
// tried). Nothing when an address accepts the connection, which is closed again at once.
std::optional<std::string> FindWhyUnreachable(const std::string& host, int port,
                                              std::chrono::steady_clock::time_point deadline);

// The error of a connect that had not ended when `bound` passed: "no TLS session with <place>
// within <bound> seconds" once TCP stood, "no connection to <place> within <bound> seconds"
// before; a result error with code 200 "Network Error".
Error ConnectTimeoutError(bool tcp_stood, const std::string& host, int port,
                          std::chrono::seconds bound);

// The error of a connect that the client of `handle` gave up with `rc`: "<client's text>: <TLS
// reason>" when the TLS layer gave a reason, else why TCP never stood (`unreachable`, from
// FindWhyUnreachable), else the client's own text; a result error with code 200 "Network Error".
Error ConnectFailureError(ldap* handle, int rc, const std::optional<std::string>& tls_reason,
                          const std::optional<std::string>& unreachable);
