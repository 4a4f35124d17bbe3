// The LDAP client's error texts: result codes with their names, and broken connections.
#pragma once

#include <string>
#include <string_view>

#include "common/error.hpp"

// Client-side codes for failures the client finds itself, before or without a server answer.
inline constexpr int kLDAPNetworkError = 200;
inline constexpr int kLDAPUnexpectedResponse = 205;
inline constexpr int kLDAPEmptyPassword = 206;

// The name of a result code ("Invalid Credentials" for 49); empty for a code without a name.
std::string_view LDAPResultCodeName(int code);

// A result error: "LDAP Result Code <code> \"<name>\": " followed by `diagnostic`, which is kept
// as the cause (the server's diagnostic message or the client's own text; may be empty). The
// error carries `code` as its result code, so callers decide by the code, never by the text.
Error LDAPResultError(int code, std::string diagnostic);

// The error of a connection that broke while an answer was awaited, wrapping the transport's text.
Error LDAPReadError(std::string transport_text);

// True when `error` is a result error whose code a server sends, rather than one the client
// gives for a failure of its own or a broken connection: after it the connection still works.
bool IsServerResultError(const Error& error);
