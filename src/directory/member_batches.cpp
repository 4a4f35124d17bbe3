// Shared account searches for plain member names, shared searches again for the names they
// found no entry for, then searches of their own for the names left uncertain, all taken in
// name order.
#include "directory/member_batches.hpp"

#include <optional>
#include <string>
#include <utility>

#include "connection/search_pipeline.hpp"
#include "directory/filters.hpp"
#include "directory/lookup_errors.hpp"
#include "directory/name_match.hpp"
#include "directory/search_requests.hpp"
#include "directory/shared_member_searches.hpp"
#include "organisation.hpp"

namespace {

// The account of `name` from an entry found for it, or none when there is no entry.
Result<std::optional<User>> MemberFromEntry(std::string_view name, const DirectoryEntry* entry) {
  if (entry == nullptr) return std::nullopt;
  User user;
  if (auto parsed = user.ParseUser(*entry); !parsed) {
    return std::unexpected(ParseFailed("error parsing user entry for " + std::string(name) + ": ",
                                       std::move(parsed.error())));
  }
  return user;
}

Error MemberSearchFailed(std::string_view name, Error cause) {
  return SearchFailed("error looking up display name for " + std::string(name) + ": ",
                      std::move(cause));
}

// The account of `name` from the answer to its own search: its first entry, or none.
Result<std::optional<User>> MemberFromAnswer(std::string_view name,
                                             Result<std::vector<DirectoryEntry>> entries) {
  if (!entries) return std::unexpected(MemberSearchFailed(name, std::move(entries.error())));
  return MemberFromEntry(name, entries->empty() ? nullptr : &entries->front());
}

// The records of the names as far as known: `known[i]` tells whether users[i] holds the
// record of name i; `failure` keeps the first name (in name order) whose entry did not parse.
struct Answers {
  std::vector<std::optional<User>> users;
  std::vector<bool> known;
  std::optional<std::pair<std::size_t, Error>> failure;
  LookupProgress& progress;
  std::size_t resolved = 0;

  void Take(std::size_t i, Result<std::optional<User>> user) {
    known[i] = true;
    ++resolved;
    if (user) {
      users[i] = std::move(*user);
    } else if (!failure || failure->first > i) {
      failure.emplace(i, std::move(user.error()));
    }
  }

  // Tells how many names have their record; called once per answer.
  void TellProgress() { progress.MembersResolved(resolved, users.size()); }
};

// Searches the plain names in shared searches and keeps every answer that is certain. A name
// whose search showed no entry for it goes to `unseen`: the server may have matched it through
// a value it did not show.
std::optional<Error> ResolveBatches(LDAPSession& session, std::span<const std::string_view> names,
                                    const MemberBatchShape& shape, Answers& answers,
                                    std::vector<std::size_t>& unseen) {
  std::vector<std::size_t> plain;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (IsPlainName(names[i])) plain.push_back(i);
  }
  auto take = [&](std::span<const std::size_t> batch, std::span<const std::string_view> asked,
                  const std::vector<DirectoryEntry>& entries) {
    const BatchAttribution attribution = AttributeBatch(asked, entries, kMemberInfoAttributes);
    if (attribution.unexplained_entry) return;
    for (std::size_t k = 0; k < asked.size(); ++k) {
      const std::size_t entry = attribution.entry_of_name[k];
      if (entry == BatchAttribution::kNoEntry) {
        unseen.push_back(batch[k]);
      } else if (entry != BatchAttribution::kUncertain) {
        answers.Take(batch[k], MemberFromEntry(asked[k], &entries[entry]));
      }
    }
    answers.TellProgress();
  };
  return SearchMemberNamesShared(session, names, plain, shape.names, shape.window, take);
}

// Searches the unseen names again together: an empty answer proves every name of the search
// absent; any entry means the server matched one of them through a value it does not show, so
// each of them goes to its own search.
std::optional<Error> ConfirmAbsent(LDAPSession& session, std::span<const std::string_view> names,
                                   std::span<const std::size_t> unseen,
                                   const MemberBatchShape& shape, Answers& answers) {
  auto take = [&](std::span<const std::size_t> batch, std::span<const std::string_view>,
                  const std::vector<DirectoryEntry>& entries) {
    if (!entries.empty()) return;
    for (std::size_t i : batch) answers.Take(i, MemberFromEntry(names[i], nullptr));
    answers.TellProgress();
  };
  return SearchMemberNamesShared(session, names, unseen, shape.names, shape.window, take);
}

}  // namespace

Result<std::vector<std::optional<User>>> ResolveMemberNames(
    LDAPSession& session, std::span<const std::string_view> names, MemberBatchShape shape,
    LookupProgress& progress) {
  Answers answers{std::vector<std::optional<User>>(names.size()),
                  std::vector<bool>(names.size(), false), {}, progress};
  answers.TellProgress();
  std::vector<std::size_t> unseen;
  std::optional<Error> broken = ResolveBatches(session, names, shape, answers, unseen);
  if (!broken) broken = ConfirmAbsent(session, names, unseen, shape, answers);

  // Every name still open gets its own search, unless the connection broke: then the first
  // such name is the one whose search fails, with the broken connection's error.
  std::vector<std::size_t> open;
  if (!broken) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!answers.known[i]) open.push_back(i);
    }
  }
  SearchPipeline own_searches(session, open.size(), kMemberSearchWindow, [&](std::size_t k) {
    const std::string_view name = names[open[k]];
    return SearchRequest{kSearchBaseDN, QueryMemberInfoFilter(name), kMemberInfoAttributes};
  });
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (answers.failure && answers.failure->first == i) {
      return std::unexpected(std::move(answers.failure->second));
    }
    if (answers.known[i]) continue;
    if (broken) return std::unexpected(MemberSearchFailed(names[i], *broken));
    auto user = MemberFromAnswer(names[i], own_searches.Next());
    if (!user) return std::unexpected(std::move(user.error()));
    answers.Take(i, std::move(*user));
    answers.TellProgress();
  }
  return std::move(answers.users);
}
