// The options of a new client handle, set in one place.
#pragma once

#include <chrono>
#include <initializer_list>

#include "common/error.hpp"

struct ldap;
struct ldap_conncb;

// Sets `handle` to LDAPv3, aliases always dereferenced, no size or time limit asked for,
// referrals not followed, interrupted calls restarted, host names not made canonical, the
// server's certificate demanded, `connect_bound` for each TCP connect, and the connection
// `callbacks`, called in this order. Fails with a result error with code 200 "Network Error":
// "cannot set up the TLS client: " and the client's text.
Result<void> SetClientOptions(ldap* handle, std::chrono::seconds connect_bound,
                              std::initializer_list<ldap_conncb*> callbacks);
