// Slices the names into shared account searches and collects their answers through the
// search pipeline, in order.
#include "directory/shared_member_searches.hpp"

#include <algorithm>
#include <utility>

#include "connection/result_error.hpp"
#include "connection/search_pipeline.hpp"
#include "directory/filters.hpp"
#include "directory/search_requests.hpp"
#include "organisation.hpp"

// Cuts `asked` into consecutive batches and reads the answers back in batch order, so the loop
// counter alone ties an answer to its names. A refused batch passes without a call to `take`; any
// other error ends the run.
std::optional<Error> SearchMemberNamesShared(LDAPSession& session,
                                             std::span<const std::string_view> names,
                                             std::span<const std::size_t> asked,
                                             std::size_t per_search, std::size_t window,
                                             const SharedAnswerHandler& take) {
  // A `per_search` of 0 would divide by zero below, so it counts as 1.
  const std::size_t size = std::max<std::size_t>(per_search, 1);
  // Rounds up to count a short last batch: 5 names at 2 per search give (5 + 1) / 2 = 3.
  const std::size_t count = (asked.size() + size - 1) / size;
  auto batch_of = [&](std::size_t batch) {
    return asked.subspan(batch * size, std::min(size, asked.size() - batch * size));
  };
  auto batch_names = [&](std::size_t batch) {
    std::vector<std::string_view> texts;
    for (std::size_t i : batch_of(batch)) texts.push_back(names[i]);
    return texts;
  };
  SearchPipeline pipeline(session, count, window, [&](std::size_t batch) {
    return SearchRequest{kSearchBaseDN, QueryMemberInfoBatchFilter(batch_names(batch)),
                         kMemberInfoAttributes};
  });
  for (std::size_t batch = 0; batch < count; ++batch) {
    auto entries = pipeline.Next();
    if (!entries) {
      // Next has already consumed this batch's answer, so skipping keeps later answers matched to
      // their batches.
      if (IsServerRefusal(entries.error())) continue;
      return std::move(entries.error());
    }
    take(batch_of(batch), batch_names(batch), *entries);
  }
  return std::nullopt;
}
