// Keeps a bounded number of searches outstanding on one connection and hands their answers
// back in the order the searches were made.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
#include "records/directory_entry.hpp"

// A series of `count` searches over one session, made by `request(i)` for i = 0 .. count-1.
// Up to `window` of them are sent before the first answer is awaited, so the round trips
// overlap, yet Next() returns the answers strictly in request order: the caller sees exactly
// what sending them one after another would have given, up to the first failure.
class SearchPipeline {
 public:
  // Sends nothing yet; `window` is raised to 1 when smaller. The session, whatever `request`
  // refers to and `budget`, which counts the entries of every answer as they arrive (see
  // LDAPSession::CollectSearch), must outlive the pipeline.
  SearchPipeline(LDAPSession& session, std::size_t count, std::size_t window,
                 std::function<SearchRequest(std::size_t)> request,
                 AnswerBudget* budget = nullptr);

  // Abandons every search still outstanding, such as those after the first failure.
  ~SearchPipeline();
  SearchPipeline(const SearchPipeline&) = delete;
  SearchPipeline& operator=(const SearchPipeline&) = delete;

  // Returns the answer to the next search in request order, as LDAPSession::CollectSearch gives
  // it. A search that could not be sent fails here with the send error, once every earlier
  // answer has been returned; no later search is sent after such a failure. Call it at most
  // `count` times.
  Result<std::vector<DirectoryEntry>> Next();

 private:
  // Sends further searches until `window` are outstanding, all are sent or a send fails.
  void Fill();

  LDAPSession& session_;
  std::size_t count_;
  std::size_t window_;
  std::function<SearchRequest(std::size_t)> request_;
  AnswerBudget* budget_;
  std::size_t sent_ = 0;
  bool send_failed_ = false;
  std::deque<Result<int>> outstanding_;  // message IDs, or the send failure, in request order
};
