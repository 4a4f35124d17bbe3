// Searches that a server's page-size cap would cut short: a directory that answers at most so
// many entries to a search without the paged-results control (RFC 2696), and then ends it
// with code 4, is asked again page by page.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
#include "directory/lookup_budget.hpp"
#include "records/directory_entry.hpp"

// The object identifier of the paged-results control, as the root DSE lists it.
inline constexpr std::string_view kPagedResultsOID = "1.2.840.113556.1.4.319";

// Entries asked for per page: the cap such directories apply by default.
inline constexpr int kPageSize = 1000;

// How many pages one search may take: ten million entries at the page size, and a server that
// sends ever new cookies is stopped after this many round trips.
inline constexpr std::size_t kMaxPages = 10000;

// Sends `request` and returns its entries in the server's order, as LDAPSession::CollectSearch
// does. Only when the server ends it with code 4 (its size limit) and its root DSE, read then
// with one base-object search, lists the paged-results control, the search runs again with
// that control, kPageSize entries per page, each page asked for as soon as the previous one's
// cookie arrives, until a page comes with an empty cookie; the entries of the pages, in order,
// are the answer and those of the first attempt are dropped. Fails with the first attempt's
// error otherwise (also when the root DSE cannot be read), with a page's own error (a size
// limit the server applies to paged searches too is its code-4 error, unchanged), and with
// "paged search, page N: " and the cause when a page's answer lacks the paged-results control,
// repeats the cookie of an earlier page, or the pages do not end after kMaxPages. `budget`
// counts the entries as they arrive, over all pages, those of a first attempt that is run
// again not included; its refusal abandons the search and is the failure.
Result<std::vector<DirectoryEntry>> SearchPastSizeLimit(LDAPSession& session,
                                                        const SearchRequest& request,
                                                        LookupBudget& budget);
