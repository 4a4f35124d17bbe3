// The LDAP client's error texts: result codes with their names, broken connections, and the
// client's return codes turned into result errors.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/error.hpp"

// Client-side codes for failures the client finds itself, before or without a server answer.
inline constexpr int kLDAPNetworkError = 200;
inline constexpr int kLDAPUnexpectedResponse = 205;
inline constexpr int kLDAPEmptyPassword = 206;

// A result code and its name.
struct ResultCodeName {
  int code;
  std::string_view name;
};

// Every named result code, in ascending order of code: standard result names written as separate
// capitalised words, the client's own failures from 81 and 200 to 206.
std::span<const ResultCodeName> LDAPResultCodeNames();

// The name of a result code ("Invalid Credentials" for 49); empty for a code without a name.
std::string_view LDAPResultCodeName(int code);

// A result error: "LDAP Result Code <code> \"<name>\": " followed by `diagnostic`, which is kept
// as the cause (the server's diagnostic message or the client's own text; may be empty). The
// code travels in the error's `result_code`.
Error LDAPResultError(int code, std::string diagnostic);

// The error of a connection that broke while an answer was awaited, wrapping the transport's text.
Error LDAPReadError(std::string transport_text);

// True when `error` carries a result code that a server sends, rather than one the client gives
// for a failure of its own, and is no broken connection: after it the connection still works.
bool IsServerRefusal(const Error& error);

struct ldap;

// The client's text for `rc`, followed by ": " and the handle's diagnostic (such as the TLS
// layer's reason) when it has one; `handle` may be null for the shared options.
std::string DescribeClientError(ldap* handle, int rc);

// The code a result error shows for the client's `rc`: local client failures are negative in
// this client, and the result-code table numbers them from 80.
int PublicCode(int rc);

// A result error with code 200 "Network Error" and `text` as its cause.
Error NetworkError(std::string text);

// True when the client's `rc` says that it ran out of memory: its own code for that, or a
// connection it gave up because a read or write failed with ENOMEM (`error_number`), as when
// the buffer of a message cannot be allocated.
bool ClientOutOfMemory(int rc, int error_number = 0);

// A request that could not be sent with `rc`, the client's write having failed with
// `error_number`: "Out of memory" when the client ran out of memory, a network error when the
// connection is known to be down, else a result error with the client's code.
Error SendError(ldap* handle, int rc, int error_number = 0);

// Waiting for an answer failed, the client's read having failed with `error_number`: "Out of
// memory" when the client ran out of memory, a broken connection (the read error), or another
// failure of the client itself.
Error AwaitError(ldap* handle, int error_number = 0);

// An answer whose type does not belong to the awaited request, such as a search result in
// reply to a bind: code 205 "Unexpected Response", naming the answer's BER tag.
Error UnexpectedResponseError(int type, std::string_view request);

// A message the client cannot decode, such as a search entry broken inside its frame.
Error DecodingError(std::string_view what);
