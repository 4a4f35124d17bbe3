// The retry of a search that ended at the server's size limit: the root DSE's word on paging,
// then the page loop with its checks on the server's cookies.
#include "directory/paged_search.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>

#include "directory/filters.hpp"
#include "records/attribute_description.hpp"

namespace {

// The result code of a search that the server stopped at its size limit.
constexpr int kSizeLimitExceeded = 4;

Result<std::vector<DirectoryEntry>> SearchOnce(LDAPSession& session, const SearchRequest& request,
                                               AnswerBudget* budget = nullptr) {
  auto message_id = session.StartSearch(request);
  if (!message_id) return std::unexpected(std::move(message_id.error()));
  return session.CollectSearch(*message_id, budget);
}

// Whether the root DSE lists the paged-results control among its supported controls; false
// when it cannot be read.
bool OffersPaging(LDAPSession& session) {
  const SearchRequest root_dse{"", kAnyEntryFilter, {"supportedControl"},
                               SearchScope::BaseObject};
  auto root = SearchOnce(session, root_dse);
  if (!root) return false;
  for (const auto& entry : *root) {
    for (const auto& attribute : entry.attributes) {
      if (IsAttribute(attribute.name, "supportedControl") &&
          std::ranges::find(attribute.values, kPagedResultsOID) != attribute.values.end()) {
        return true;
      }
    }
  }
  return false;
}

Error PageError(std::size_t page, std::string text) {
  return Error::Plain("paged search, page " + std::to_string(page) + ": " + std::move(text));
}

// Runs `request` page by page. The next page is asked for as soon as a page's cookie arrives,
// before its entries are taken over, so the server works on it meanwhile.
Result<std::vector<DirectoryEntry>> SearchPages(LDAPSession& session,
                                                const SearchRequest& request,
                                                LookupBudget& budget) {
  std::vector<DirectoryEntry> entries;
  std::unordered_set<std::string> cookies_seen;
  PageRequest next{kPageSize, ""};
  auto message_id = session.StartSearch(request, next);
  for (std::size_t page = 1;; ++page) {
    if (!message_id) return std::unexpected(std::move(message_id.error()));
    auto answer = session.CollectSearchPage(*message_id, &budget);
    if (!answer) return std::unexpected(std::move(answer.error()));
    if (!answer->cookie) {
      return std::unexpected(PageError(page, "the answer lacks the paged-results control"));
    }
    std::string& cookie = *answer->cookie;
    const bool last = cookie.empty();
    if (!last) {
      if (page == kMaxPages) {
        return std::unexpected(
            PageError(page, "the pages do not end after " + std::to_string(kMaxPages)));
      }
      if (!cookies_seen.insert(cookie).second) {
        return std::unexpected(
            PageError(page, "the server sent the cookie of an earlier page again"));
      }
      next.cookie = std::move(cookie);
      message_id = session.StartSearch(request, next);
    }
    entries.insert(entries.end(), std::make_move_iterator(answer->entries.begin()),
                   std::make_move_iterator(answer->entries.end()));
    if (last) return entries;
  }
}

}  // namespace

Result<std::vector<DirectoryEntry>> SearchPastSizeLimit(LDAPSession& session,
                                                        const SearchRequest& request,
                                                        LookupBudget& budget) {
  const LookupBudget::Held before = budget.held();
  auto entries = SearchOnce(session, request, &budget);
  if (entries || entries.error().ResultCode() != kSizeLimitExceeded) return entries;
  if (!OffersPaging(session)) return entries;
  budget.Restore(before);  // the first attempt's entries are gone
  return SearchPages(session, request, budget);
}
