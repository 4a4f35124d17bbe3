// Turns one search-entry message of the LDAP client into a directory entry.
#pragma once

#include "common/error.hpp"
#include "records/directory_entry.hpp"

struct ldap;
struct ldapmsg;

// The entry's DN and attributes in the server's order, read in one pass over the message.
// Fails with a decoding error (code 84) when the entry is broken inside its frame, so a
// partial entry is never taken for a whole one.
Result<DirectoryEntry> ReadEntry(ldap* handle, ldapmsg* message);
