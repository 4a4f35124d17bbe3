// Turns one search-entry message of the LDAP client into a directory entry.
#pragma once

#include "records/directory_entry.hpp"

struct ldap;
struct ldapmsg;

// The entry's DN and attributes in the server's order, read in one pass over the message.
// An entry the client cannot decode gives what was read up to that point.
DirectoryEntry ReadEntry(ldap* handle, ldapmsg* message);
