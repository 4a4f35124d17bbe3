// Copies a search entry out of the client's message into a DirectoryEntry.
#pragma once

#include "common/error.hpp"
#include "records/directory_entry.hpp"

class AnswerBudget;
struct ldap;
struct ldapmsg;

// The entry's DN and attributes in the server's order, copied in one pass over the search entry
// `message` of `handle`. Fails with a decoding error (code 84) when the entry is broken inside
// its frame, so a partial entry is never taken for a whole one, and with "Out of memory" when
// the client's memory runs out. With a `budget`, the DN and each attribute are counted before
// they are copied, and the budget's refusal is the failure.
Result<DirectoryEntry> ReadEntry(ldap* handle, ldapmsg* message, AnswerBudget* budget);
