// One connection of the LDAP client: TLS connect, simple bind, and asynchronous searches that
// are started by message ID and collected by message ID.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "records/directory_entry.hpp"

struct ldap;             // the LDAP client's handle; only ldap_session.cpp sees its definition
struct ConnectDeadline;  // the connect-time bound, defined next to the handle

// What one search asks for. Scope (subtree), alias dereferencing (always), size and time limits
// (none), types-only (false) and controls (none) are the same for every search of a session.
struct SearchRequest {
  std::string base;
  std::string filter;
  std::vector<std::string> attributes;  // sent in this order
};

class LDAPSession {
 public:
  // Connects to `url` (an ldaps URL) with LDAPv3 and TLS from the first byte, verifying the
  // server's certificate against the trusted roots and the URL's host; name resolution, TCP
  // connect and handshake must finish within `bound`. Every failure is a result error with
  // code 200 "Network Error" whose cause is the failing layer's text.
  static Result<LDAPSession> Open(const std::string& url, std::chrono::seconds bound);

  // Binds as `dn` with `password`. Fails with code 206 before sending anything when the password
  // is empty, with the server's code and diagnostic when it refuses, and with the read error
  // when the connection breaks while the answer is awaited.
  Result<void> SimpleBind(const std::string& dn, const std::string& password);

  // Sends a search request and returns its message ID without waiting for an answer.
  // Fails with a result error when the request cannot be encoded or sent.
  Result<int> StartSearch(const SearchRequest& request);

  // Waits for the complete answer to the search `message_id`: its entries in the server's order.
  // Search references and controls are ignored. Fails with a result error when the final code is
  // not 0 (the entries received before are dropped) and with the read error when the connection
  // breaks while the answer is awaited.
  Result<std::vector<DirectoryEntry>> CollectSearch(int message_id);

  // Tells the server to stop working on `message_id` and drops whatever arrives for it.
  void Abandon(int message_id);

 private:
  // Frees the handle without an unbind request: the connection simply ends with its owner.
  struct Destroy {
    void operator()(ldap* handle) const;
  };
  explicit LDAPSession(ldap* handle) : handle_(handle) {}

  std::shared_ptr<ConnectDeadline> watch_;  // outlives handle_, which refers to it
  std::unique_ptr<ldap, Destroy> handle_;
  // Whether the process ignored SIGPIPE when the session opened; the program sets that before
  // and never changes it, so the calls need not block the signal each time.
  bool sigpipe_ignored_ = false;
};
