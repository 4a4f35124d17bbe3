// The client's shared TLS settings, read only from trusted places.
#pragma once

#include "common/error.hpp"

// Makes the client read its configuration (at its first use) and rebuild its shared TLS
// context with the working directory set aside, so TLS settings come only from the system-wide
// client configuration, the user's files in the home directory and the LDAPTLS_* variables,
// trusting the system's root store when none of them names a CA file or folder; requires a
// verified server certificate and TLS 1.2 or newer whatever those settings say. Fails naming
// the CA file and the reason when the file the settings name (or the system's root store when
// they name none) cannot be read, and with the client's text when a setting is refused or a
// file it names cannot be loaded.
Result<void> PrepareTLSClient();

// The TLS library the client is built with, as its LDAP_OPT_X_TLS_PACKAGE names it.
enum class TLSPackage { GnuTLS, OpenSSL, Other };
TLSPackage ClientTLSPackage();
