// Where and why the TCP part of a connect failed, found out by the tool itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>

// "<host> port <port>", with an IPv6 address in brackets: "[::1] port 636".
std::string ServerPlace(const std::string& host, int port);

// Resolves `host` and connects to each of its addresses on `port` in turn, each attempt ending
// at `deadline` at the latest, and says why none worked: "cannot resolve <host>: <resolver's
// reason>" or "cannot connect to <place>: <system's reason>" (the reason of the last address
// tried). Nothing when an address accepts the connection, which is closed again at once.
std::optional<std::string> FindWhyUnreachable(const std::string& host, int port,
                                              std::chrono::steady_clock::time_point deadline);
