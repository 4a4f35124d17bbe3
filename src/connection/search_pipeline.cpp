// Sends searches ahead within a window and collects their answers by message ID, in order.
#include "connection/search_pipeline.hpp"

#include <algorithm>
#include <utility>

// A window of 0 would keep Fill() from ever sending, and Next() would then report no search left.
SearchPipeline::SearchPipeline(LDAPSession& session, std::size_t count, std::size_t window,
                               std::function<SearchRequest(std::size_t)> request,
                               AnswerBudget* budget)
    : session_(session),
      count_(count),
      window_(std::max<std::size_t>(window, 1)),
      request_(std::move(request)),
      budget_(budget) {}

SearchPipeline::~SearchPipeline() {
  for (const auto& message_id : outstanding_) {
    // A slot that holds a send failure has no ID, so there is nothing to abandon for it.
    if (message_id) session_.Abandon(*message_id);
  }
}

void SearchPipeline::Fill() {
  while (!send_failed_ && sent_ < count_ && outstanding_.size() < window_) {
    auto message_id = session_.StartSearch(request_(sent_));
    ++sent_;
    send_failed_ = !message_id.has_value();
    outstanding_.push_back(std::move(message_id));
  }
}

Result<std::vector<DirectoryEntry>> SearchPipeline::Next() {
  // Refilling before the wait keeps the window full: with a window of 3, the first call sends
  // searches 0 to 2 and the second, with 0 collected, sends 3.
  Fill();
  if (outstanding_.empty()) {
    return std::unexpected(Error::Plain("no search left to collect"));
  }
  Result<int> message_id = std::move(outstanding_.front());
  // Popped before it is collected, so the destructor won't abandon this search, even when
  // collecting it fails.
  outstanding_.pop_front();
  if (!message_id) return std::unexpected(std::move(message_id.error()));
  return session_.CollectSearch(*message_id, budget_);
}
