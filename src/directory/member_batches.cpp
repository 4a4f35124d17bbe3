// Shared account searches for plain member names, then searches of their own for the names
// the shared answers leave uncertain, all taken in name order.
#include "directory/member_batches.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "connection/result_error.hpp"
#include "connection/search_pipeline.hpp"
#include "directory/filters.hpp"
#include "directory/lookup_errors.hpp"
#include "directory/lookups.hpp"
#include "directory/name_match.hpp"
#include "organisation.hpp"
#include "records/placeholder_user.hpp"

namespace {

// The account of `name` from an entry found for it, or the placeholder when there is none.
Result<User> MemberFromEntry(std::string_view name, const DirectoryEntry* entry) {
  if (entry == nullptr) return MakePlaceholderUser(std::string(name));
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

// The account of `name` from the answer to its own search: its first entry or the placeholder.
Result<User> MemberFromAnswer(std::string_view name, Result<std::vector<DirectoryEntry>> entries) {
  if (!entries) return std::unexpected(MemberSearchFailed(name, std::move(entries.error())));
  return MemberFromEntry(name, entries->empty() ? nullptr : &entries->front());
}

// The records of the names as far as known: `known[i]` tells whether users[i] holds the
// record of name i; `failure` keeps the first name (in name order) whose entry did not parse.
struct Answers {
  std::vector<User> users;
  std::vector<bool> known;
  std::optional<std::pair<std::size_t, Error>> failure;

  void Take(std::size_t i, Result<User> user) {
    known[i] = true;
    if (user) {
      users[i] = std::move(*user);
    } else if (!failure || failure->first > i) {
      failure.emplace(i, std::move(user.error()));
    }
  }
};

// Searches the plain names in shared searches and keeps every answer that is certain. Returns
// the error of a broken connection, after which nothing more may be sent.
std::optional<Error> ResolveBatches(LDAPSession& session, std::span<const std::string_view> names,
                                    const MemberBatchShape& shape, Answers& answers) {
  std::vector<std::size_t> plain;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (IsPlainName(names[i])) plain.push_back(i);
  }
  const std::size_t size = std::max<std::size_t>(shape.names, 1);
  const std::size_t count = (plain.size() + size - 1) / size;
  auto batch_names = [&](std::size_t batch) {
    std::vector<std::string_view> asked;
    for (std::size_t k = batch * size; k < std::min(plain.size(), (batch + 1) * size); ++k) {
      asked.push_back(names[plain[k]]);
    }
    return asked;
  };
  SearchPipeline pipeline(session, count, shape.window, [&](std::size_t batch) {
    return SearchRequest{kSearchBaseDN, QueryMemberInfoBatchFilter(batch_names(batch)),
                         kMemberInfoAttributes};
  });
  for (std::size_t batch = 0; batch < count; ++batch) {
    auto entries = pipeline.Next();
    if (!entries) {
      // A server's refusal (a size or time limit, say) leaves its names to their own searches.
      if (IsServerResultError(entries.error())) continue;
      return std::move(entries.error());
    }
    const std::vector<std::string_view> asked = batch_names(batch);
    const BatchAttribution attribution = AttributeBatch(asked, *entries);
    if (attribution.unexplained_entry) continue;
    for (std::size_t k = 0; k < asked.size(); ++k) {
      const std::size_t entry = attribution.entry_of_name[k];
      if (entry == BatchAttribution::kUncertain) continue;
      answers.Take(plain[batch * size + k],
                   MemberFromEntry(asked[k], entry == BatchAttribution::kNoEntry
                                                 ? nullptr
                                                 : &(*entries)[entry]));
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::vector<User>> ResolveMemberNames(LDAPSession& session,
                                             std::span<const std::string_view> names,
                                             MemberBatchShape shape) {
  Answers answers{std::vector<User>(names.size()), std::vector<bool>(names.size(), false), {}};
  const std::optional<Error> broken = ResolveBatches(session, names, shape, answers);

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
    answers.users[i] = std::move(*user);
  }
  return std::move(answers.users);
}
