// The LDAP client's return codes and diagnostics turned into result errors.
#pragma once

#include <string>
#include <string_view>

#include "common/error.hpp"

struct ldap;

// The client's text for `rc`, followed by ": " and the handle's diagnostic (such as the TLS
// layer's reason) when it has one; `handle` may be null for the shared options.
std::string DescribeClientError(ldap* handle, int rc);

// The code a result error shows for the client's `rc`: local client failures are negative in
// this client, and the result-code table numbers them from 80.
int PublicCode(int rc);

// A result error with code 200 "Network Error" and `text` as its cause.
Error NetworkError(std::string text);

// A request that could not be sent; a connection already known to be down is a network error.
Error SendError(ldap* handle, int rc);

// Waiting for an answer failed: a broken connection (the read error), or another failure of
// the client itself.
Error AwaitError(ldap* handle);

// An answer whose type does not belong to the awaited request, such as a search result in
// reply to a bind: code 205 "Unexpected Response", naming the answer's BER tag.
Error UnexpectedResponseError(int type, std::string_view request);

// A message the client cannot decode, such as a search entry broken inside its frame.
Error DecodingError(std::string_view what);
