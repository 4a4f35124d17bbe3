// The lookup errors shared by the group lookups and the member resolution.
#pragma once

#include <string>
#include <utility>

#include "common/error.hpp"

// A search of a lookup failed: `prefix` followed by the client's error, which stays attached.
inline Error SearchFailed(std::string prefix, Error cause) {
  return Error::Wrap(std::move(prefix), std::move(cause), LookupErrorKind::ErrorLDAPSearchFailed);
}

// An entry of a lookup did not parse: `prefix` followed by the parse failure.
inline Error ParseFailed(std::string prefix, Error cause) {
  return Error::Wrap(std::move(prefix), std::move(cause), LookupErrorKind::ErrorLDAPParseFailed);
}
