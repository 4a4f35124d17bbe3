// Searches that a server's size limit would cut short: a directory that answers at most so many
// entries to a search without the paged-results control (RFC 2696), and then ends it with code
// 4, is asked again page by page, in pages as large as it takes.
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

// How many times one search starts its pages again with smaller ones: enough to halve a page of
// kPageSize down to a single entry, few enough that a server that stops every page costs a
// bounded number of round trips.
inline constexpr int kMaxPageRestarts = 10;

// Sends `request` and returns its entries in the server's order, as LDAPSession::CollectSearch
// does. Only when the server ends it with code 4 (its size limit) and its root DSE, read then
// with one base-object search, lists the paged-results control, the search runs again with
// that control, kPageSize entries per page, each page asked for once the previous one has come,
// until a page comes with an empty cookie; the entries of the pages, in order,
// are the answer and those of the first attempt are dropped. An entry whose distinguished name
// (DNIdentity) came on an earlier page is dropped, the first one standing.
// Servers limit pages in two ways, and the pages start again from the first, at most
// kMaxPageRestarts times: a page that ends with code 4 after k entries (k at least 1: a server
// that applies its size limit, or a paged limit, to each page and stops a page that reaches it)
// starts them again with pages of k - 1 entries; a page refused with code 11 (an administrative
// limit, as a page larger than the server allows) before any entry, with pages of half the size.
// Fails with the first attempt's error when the root DSE does not offer paging or the server
// refuses to read it, with the root DSE read's own error when that read fails otherwise (a
// broken connection, the silence bound), with a page's own error (a code 4 before any entry, as
// a limit on the total of a paged search gives, is that code-4 error, unchanged; so is the
// last stop when the restarts are used up), and with "paged search, page N: " and the cause
// when a page's answer lacks the paged-results control, holds entries but only ones of earlier
// pages while more pages follow (a looping server: cookies cannot tell, as a server may name
// every page with the same one), or the pages do not end after kMaxPages. `budget` counts the
// entries as they arrive, over all pages, those of a first attempt or of a run of pages that
// starts again not included; its refusal abandons the search and is the failure.
Result<std::vector<DirectoryEntry>> SearchPastSizeLimit(LDAPSession& session,
                                                        const SearchRequest& request,
                                                        LookupBudget& budget);
