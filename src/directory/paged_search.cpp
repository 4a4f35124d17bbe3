// The retry of a search that ended at the server's size limit: the root DSE's word on paging,
// then the page loop with its checks on the server's cookies, started again with smaller pages
// when the server stops a page at a limit of its own.
#include "directory/paged_search.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>

#include "connection/result_error.hpp"
#include "directory/filters.hpp"
#include "records/attribute_description.hpp"
#include "records/distinguished_name.hpp"

namespace {

// The result codes of a search that the server stopped at its size limit, and of one it
// refused for an administrative limit (such as a page larger than it allows).
constexpr int kSizeLimitExceeded = 4;
constexpr int kAdminLimitExceeded = 11;

Result<std::vector<DirectoryEntry>> SearchOnce(LDAPSession& session, const SearchRequest& request,
                                               AnswerBudget* budget = nullptr) {
  auto message_id = session.StartSearch(request);
  if (!message_id) return std::unexpected(std::move(message_id.error()));
  return session.CollectSearch(*message_id, budget);
}

// Whether the root DSE lists the paged-results control among its supported controls. A server
// that refuses the read (a result code of its own) offers nothing; a read that fails otherwise
// (a broken connection, the silence bound) fails with that error.
Result<bool> OffersPaging(LDAPSession& session) {
  const SearchRequest root_dse{"", kAnyEntryFilter, {"supportedControl"},
                               SearchScope::BaseObject};
  auto root = SearchOnce(session, root_dse);
  if (!root) {
    if (IsServerRefusal(root.error())) return false;
    return std::unexpected(std::move(root.error()));
  }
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

// The page size with which the search may get past a page of `asked` entries that the server
// stopped with `stopped` after `received` entries, or 0 when smaller pages cannot help. A server
// that applies its size limit to each page ends a page that reaches it with code 4 after
// exactly that many entries, so pages of one entry fewer stay below it; one that refuses pages
// above its paged limit with code 11 before any entry is asked again with half the size.
int SmallerPageSize(const Error& stopped, std::size_t received, int asked) {
  const std::optional<int> code = stopped.ResultCode();
  if (code == kSizeLimitExceeded && received > 0) {
    return static_cast<int>(std::min<std::size_t>(received, static_cast<std::size_t>(asked))) - 1;
  }
  if (code == kAdminLimitExceeded && received == 0) return asked / 2;
  return 0;
}

// The entries of a paged search, page after page: an entry whose distinguished name came on an
// earlier page is left out and the first one stands, as a directory that changes while it is
// paged may send an entry again; repeats within one page are the server's answer and stay.
class PagedEntries {
 public:
  // Takes the entries of `page` that no earlier page held; returns how many it took.
  std::size_t TakePage(std::vector<DirectoryEntry> page) {
    std::vector<std::string> identities;
    identities.reserve(page.size());
    for (auto& entry : page) {
      std::string identity = DNIdentity(entry.dn);
      if (earlier_pages_.contains(identity)) continue;
      entries_.push_back(std::move(entry));
      identities.push_back(std::move(identity));
    }
    const std::size_t taken = identities.size();
    earlier_pages_.insert(std::make_move_iterator(identities.begin()),
                          std::make_move_iterator(identities.end()));
    return taken;
  }

  std::vector<DirectoryEntry> Release() && { return std::move(entries_); }

 private:
  std::vector<DirectoryEntry> entries_;
  std::unordered_set<std::string> earlier_pages_;
};

// How one run of pages ended: every entry, a failure, or a page size to start again with.
struct PagesOutcome {
  Result<std::vector<DirectoryEntry>> entries;
  int smaller_page_size = 0;  // not 0: the run stopped at a page limit; entries holds its error
};

// Runs `request` in pages of `page_size`, each page asked for once the previous one is taken;
// `budget` counts the entries as they arrive.
PagesOutcome SearchPages(LDAPSession& session, const SearchRequest& request, int page_size,
                         LookupBudget& budget) {
  PagedEntries entries;
  PageRequest next{page_size, ""};
  auto message_id = session.StartSearch(request, next);
  for (std::size_t page = 1;; ++page) {
    if (!message_id) return {std::unexpected(std::move(message_id.error()))};
    auto answer = session.CollectSearchPage(*message_id, &budget);
    if (!answer) return {std::unexpected(std::move(answer.error()))};
    if (answer->stopped) {
      const int smaller = SmallerPageSize(*answer->stopped, answer->entries.size(), page_size);
      return {std::unexpected(std::move(*answer->stopped)), smaller};
    }
    if (!answer->cookie) {
      return {std::unexpected(PageError(page, "the answer lacks the paged-results control"))};
    }
    std::string& cookie = *answer->cookie;
    if (cookie.empty()) {
      entries.TakePage(std::move(answer->entries));
      return {std::move(entries).Release()};
    }
    if (page == kMaxPages) {
      return {std::unexpected(
          PageError(page, "the pages do not end after " + std::to_string(kMaxPages)))};
    }
    // A server may name every page with the same cookie (389 Directory Server does), so a
    // looping server shows in its entries: a page that holds some, none of them new, is no
    // progress.
    const std::size_t sent = answer->entries.size();
    if (entries.TakePage(std::move(answer->entries)) == 0 && sent > 0) {
      return {std::unexpected(PageError(page, "the server sent only entries of earlier pages"))};
    }
    next.cookie = std::move(cookie);
    message_id = session.StartSearch(request, next);
  }
}

}  // namespace

Result<std::vector<DirectoryEntry>> SearchPastSizeLimit(LDAPSession& session,
                                                        const SearchRequest& request,
                                                        LookupBudget& budget) {
  const LookupBudget::Held before = budget.held();
  auto entries = SearchOnce(session, request, &budget);
  if (entries || entries.error().ResultCode() != kSizeLimitExceeded) return entries;
  auto paging = OffersPaging(session);
  if (!paging) return std::unexpected(std::move(paging.error()));
  if (!*paging) return entries;
  int page_size = kPageSize;
  for (int restart = 0;; ++restart) {
    budget.Restore(before);  // the entries of the first attempt or the stopped run are gone
    PagesOutcome outcome = SearchPages(session, request, page_size, budget);
    if (outcome.smaller_page_size == 0 || restart == kMaxPageRestarts) {
      return std::move(outcome.entries);
    }
    page_size = outcome.smaller_page_size;
  }
}
