// One connection of the LDAP client: TLS connect, simple bind, and asynchronous searches that
// are started by message ID and collected by message ID.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error.hpp"
#include "connection/paged_results_control.hpp"
#include "connection/server_url.hpp"
#include "records/directory_entry.hpp"

class AnswerBudget;
struct ClientHandle;  // owns the LDAP client's handle; defined in ldap_session.cpp

// How far below its base a search looks.
enum class SearchScope { BaseObject, Subtree };

// What one search asks for. Alias dereferencing (always), size and time limits (none),
// types-only (false) and controls (none) are the same for every search of a session.
struct SearchRequest {
  std::string base;
  std::string filter;
  std::vector<std::string> attributes;  // sent in this order
  SearchScope scope = SearchScope::Subtree;
};

// The answer to one page of a paged search: its entries in the server's order; the cookie of
// the paged-results control of the final result (empty after the last page), or none when the
// final result carries no such control; and, when the server ended the page with a code other
// than 0, its result error (the entries are then those that came before it, and no cookie is
// read), so that a caller can tell how many entries the server sent before it stopped.
struct SearchPage {
  std::vector<DirectoryEntry> entries;
  std::optional<std::string> cookie;
  std::optional<Error> stopped;
};

class LDAPSession {
 public:
  // Connects to `server` (its ldaps URL) with LDAPv3 and TLS 1.2 or newer from the first byte,
  // verifying the server's certificate against the trusted roots and the URL's host; name
  // resolution, TCP connect to every address tried and handshake must finish within `bound`.
  // Once connected, every wait for an answer ends when the server sends nothing for
  // `silence_bound`.
  // Every failure is a result error with code 200 "Network Error" whose cause is the failing
  // layer's text, naming the reason when TLS failed, the host (and port) with the resolver's or
  // the system's reason when no TCP connection stood, and the host and port at the bound. The
  // connection is never unbound or closed: it ends with the process.
  static Result<LDAPSession> Open(const ServerAddress& server, std::chrono::seconds bound,
                                  std::chrono::seconds silence_bound);

  // Binds as `dn` with `password`. Fails with code 206 before sending anything when the password
  // is empty, with the server's code and diagnostic when it refuses, with the read error
  // when the connection breaks while the answer is awaited, and with code 85 when the server
  // stays silent for the silence bound.
  Result<void> SimpleBind(const std::string& dn, const std::string& password);

  // Sends a search request and returns its message ID without waiting for an answer. With
  // `page`, the request carries the paged-results control (critical) asking for that page.
  // Fails with a result error when the request cannot be encoded or sent.
  Result<int> StartSearch(const SearchRequest& request,
                          const std::optional<PageRequest>& page = std::nullopt);

  // Waits for the complete answer to the search `message_id`: its entries in the server's order.
  // Search references and controls are ignored. Fails with a result error when the final code is
  // not 0 (the entries received before are dropped) and with the read error when the connection
  // breaks while the answer is awaited. With a `budget`, every entry is counted as it arrives,
  // before it is copied; when the budget refuses one, the search is abandoned and fails with
  // the budget's error.
  Result<std::vector<DirectoryEntry>> CollectSearch(int message_id,
                                                    AnswerBudget* budget = nullptr);

  // Like CollectSearch, and also reads the paged-results control of the final result; a final
  // code other than 0 is no failure but the page's `stopped`. Fails besides with a decoding
  // error (code 84) when that control's value does not decode.
  Result<SearchPage> CollectSearchPage(int message_id, AnswerBudget* budget = nullptr);

  // Tells the server to stop working on `message_id` and drops whatever arrives for it.
  void Abandon(int message_id);

 private:
  explicit LDAPSession(std::shared_ptr<ClientHandle> handle) : handle_(std::move(handle)) {}

  // The loop of CollectSearch and CollectSearchPage; reads the paged-results control, and keeps
  // the entries of an answer that ends with a code other than 0, only when `page` is not null.
  Result<std::vector<DirectoryEntry>> Collect(int message_id, SearchPage* page,
                                              AnswerBudget* budget);

  std::shared_ptr<ClientHandle> handle_;
  // Whether the process ignored SIGPIPE when the session opened; the program sets that before
  // and never changes it, so the calls need not block the signal each time.
  bool sigpipe_ignored_ = false;
};
