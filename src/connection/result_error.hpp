// The LDAP client's error texts: result codes with their names, and broken connections.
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
