// Opens the one authenticated directory connection of a run.
#pragma once

#include <chrono>
#include <string>

#include "common/error.hpp"
#include "config/config.hpp"
#include "connection/ldap_session.hpp"
#include "connection/server_url.hpp"

// How long name resolution, TCP connect and TLS handshake may take together.
inline constexpr std::chrono::seconds kConnectBound{60};

// How long the server may make no progress on an answer, or take nothing sent to it.
inline constexpr std::chrono::seconds kAnswerSilenceBound{120};

// Connects to the configured server within `bound` and binds as the configured account; every
// later wait for an answer ends once the server sends nothing for `silence`.
// Fails with "Error connecting to ZELK LDAP: " or "Error binding to ZELK LDAP: " followed by
// the client's error, which stays attached as the cause.
Result<LDAPSession> OpenDirectoryConnection(const Config& config,
                                            std::chrono::seconds bound = kConnectBound,
                                            std::chrono::seconds silence = kAnswerSilenceBound);

// Like OpenDirectoryConnection with the standard connect bound and `silence`, but ends the
// process with the error's text as a fatal diagnostic instead of returning a failure.
LDAPSession LDAPConnect(const Config& config, std::chrono::seconds silence = kAnswerSilenceBound);
