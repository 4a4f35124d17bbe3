// The thin layer over libldap: opening, binding and searching one connection.
#include "connection/ldap_session.hpp"

#include <ldap.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "connection/answer_wait.hpp"
#include "connection/client_options.hpp"
#include "connection/connect_deadline.hpp"
#include "connection/connect_failure.hpp"
#include "connection/entry_reader.hpp"
#include "connection/library_allocations.hpp"
#include "connection/result_error.hpp"
#include "connection/sigpipe_guard.hpp"
#include "connection/socket_stack.hpp"
#include "connection/tls_diagnosis.hpp"
#include "connection/tls_settings.hpp"

// Owns the client's handle. A handle that connected is never freed: freeing it sends an
// unbind request and closes TLS, and the connection is meant to end only with the process.
// One that never connected has nothing to close and is freed. The connection callbacks it
// refers to live as long as it does.
struct ClientHandle {
  ClientHandle(LDAP* handle, std::shared_ptr<ConnectDeadline> bound,
               std::chrono::seconds silence_bound)
      : raw(handle), deadline(std::move(bound)), watch(silence_bound) {}
  ~ClientHandle() {
    if (!connected) ldap_destroy(raw);
  }
  ClientHandle(const ClientHandle&) = delete;
  ClientHandle& operator=(const ClientHandle&) = delete;

  LDAP* raw;
  std::shared_ptr<ConnectDeadline> deadline;
  TLSDiagnosis diagnosis;
  // Why TCP never stood, when the connecting thread found out; written before it hands over
  // its result, so read only once Run returned that result.
  std::optional<std::string> unreachable;
  AnswerWatch watch;
  SocketStack stack{diagnosis, watch};
  std::atomic<bool> connected{false};

  // The error of a request that could not be sent with `rc`, the client's write having failed
  // with `send_errno`: the bound's when a write gave up.
  Error SendFailure(int rc, int send_errno) {
    if (auto given_up = watch.GivenUp()) return std::move(*given_up);
    return SendError(raw, rc, send_errno);
  }
};

namespace {

struct ControlsFree {
  void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};
using ControlsHandle = std::unique_ptr<LDAPControl*, ControlsFree>;

// The outcome carried by a final result message: success, or the server's code and diagnostic.
// When `page` is not null, it receives the cookie of the message's paged-results control, or
// the server's code and diagnostic as its `stopped`.
Result<void> CheckFinalResult(LDAP* handle, LDAPMessage* message, SearchPage* page = nullptr) {
  int code = LDAP_SUCCESS;
  char* raw = nullptr;
  LDAPControl** raw_controls = nullptr;
  const int rc = ldap_parse_result(handle, message, &code, nullptr, &raw, nullptr,
                                   page != nullptr ? &raw_controls : nullptr, 0);
  const ControlsHandle controls(raw_controls);
  const std::string diagnostic = raw != nullptr ? raw : "";
  ldap_memfree(raw);
  if (rc != LDAP_SUCCESS) return std::unexpected(AwaitError(handle));
  // Parsing leaves the server's diagnostic on the handle, where a later failure of the client's
  // own (a lost connection) would show it as its reason; it belongs to this result alone.
  ldap_set_option(handle, LDAP_OPT_DIAGNOSTIC_MESSAGE, nullptr);
  if (code != LDAP_SUCCESS) {
    if (page == nullptr) return std::unexpected(LDAPResultError(code, diagnostic));
    page->stopped = LDAPResultError(code, diagnostic);
    return {};
  }
  if (page != nullptr) {
    auto cookie = ReadPageCookie(handle, controls.get());
    if (!cookie) return std::unexpected(std::move(cookie.error()));
    page->cookie = std::move(*cookie);
  }
  return {};
}

// A connected handle lives as long as the process, as the connection does: freeing it would
// send an unbind request and close TLS. Holding it here keeps it reachable to the end, so
// leak checkers see a kept connection rather than a lost one.
void KeepUntilExit(std::shared_ptr<ClientHandle> handle) {
  static auto* const kept = new std::vector<std::shared_ptr<ClientHandle>>;
  kept->push_back(std::move(handle));
}

}  // namespace

Result<LDAPSession> LDAPSession::Open(const ServerAddress& server, std::chrono::seconds bound,
                                     std::chrono::seconds silence_bound) {
  const std::string& url = server.url;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  if (auto prepared = PrepareTLSClient(); !prepared) return std::unexpected(prepared.error());
  LDAP* raw = nullptr;
  const int initialized = ldap_initialize(&raw, url.c_str());
  if (initialized != LDAP_SUCCESS || raw == nullptr) {
    if (raw != nullptr) ldap_destroy(raw);
    return std::unexpected(
        NetworkError("cannot use server URL \"" + url + "\": " + ldap_err2string(initialized)));
  }
  auto handle =
      std::make_shared<ClientHandle>(raw, ConnectDeadline::Make(deadline), silence_bound);
  if (auto configured = SetClientOptions(
          raw, bound, {handle->deadline->Callbacks(), handle->stack.Callbacks()});
      !configured) {
    return std::unexpected(configured.error());
  }
  const bool sigpipe_ignored = SigpipeIgnored();
  const auto rc = handle->deadline->Run([handle, sigpipe_ignored, server, deadline] {
    // The name is resolved once, here, within the deadline: when it does not resolve, the
    // client is not asked to resolve it again, and the diagnosis of addresses that refuse
    // tries these.
    std::optional<AddressList> addresses;
    if (!server.host.empty()) {
      auto resolved = ResolveServer(server.host, server.port);
      if (!resolved) {
        handle->unreachable = std::move(resolved.error());
        return LDAP_SERVER_DOWN;
      }
      addresses = std::move(*resolved);
    }
    const SigpipeGuard guard(!sigpipe_ignored);
    int connected = LDAP_SUCCESS;
    {
      const TLSDiagnosis::Capture capture(handle->diagnosis);
      connected = ldap_connect(handle->raw);
    }
    handle->connected = connected == LDAP_SUCCESS;
    if (connected == LDAP_SERVER_DOWN && !handle->diagnosis.TCPStood() && addresses) {
      handle->unreachable =
          FindWhyUnreachable(addresses->get(), server.host, server.port, deadline);
    }
    return connected;
  });
  if (!rc) return std::unexpected(NetworkError(rc.error().text));
  if (!*rc) {
    return std::unexpected(
        ConnectTimeoutError(handle->diagnosis.TCPStood(), server.host, server.port, bound));
  }
  if (**rc != LDAP_SUCCESS) {
    return std::unexpected(
        ConnectFailureError(raw, **rc, handle->diagnosis.Reason(server.host), handle->unreachable));
  }
  KeepUntilExit(handle);
  if (auto limited = handle->watch.LimitSocket(raw); !limited) {
    return std::unexpected(limited.error());
  }
  LDAPSession session(std::move(handle));
  session.sigpipe_ignored_ = sigpipe_ignored;
  return session;
}

Result<void> LDAPSession::SimpleBind(const std::string& dn, const std::string& password) {
  if (password.empty()) {
    return std::unexpected(
        LDAPResultError(kLDAPEmptyPassword, "ldap: empty password not allowed by the client"));
  }
  const SigpipeGuard guard(!sigpipe_ignored_);
  LDAP* handle = handle_->raw;
  berval credentials{password.size(), const_cast<char*>(password.data())};
  int message_id = 0;
  int rc = LDAP_SUCCESS;
  int send_errno = 0;
  {
    const LibraryAllocations library;  // the request is the client's until it is answered
    errno = 0;
    rc = ldap_sasl_bind(handle, dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr,
                        &message_id);
    send_errno = errno;
  }
  if (rc != LDAP_SUCCESS) return std::unexpected(handle_->SendFailure(rc, send_errno));
  handle_->watch.Expect(message_id);
  auto answer =
      AwaitMessage(handle, message_id, handle_->watch, std::chrono::steady_clock::now());
  handle_->watch.Forget(message_id);
  if (!answer) return std::unexpected(std::move(answer.error()));
  const int type = ldap_msgtype(answer->get());
  if (type != LDAP_RES_BIND) return std::unexpected(UnexpectedResponseError(type, "bind"));
  return CheckFinalResult(handle, answer->get());
}

Result<int> LDAPSession::StartSearch(const SearchRequest& request,
                                     const std::optional<PageRequest>& page) {
  const SigpipeGuard guard(!sigpipe_ignored_);
  std::vector<char*> attributes;
  for (const auto& name : request.attributes) attributes.push_back(const_cast<char*>(name.c_str()));
  attributes.push_back(nullptr);
  int message_id = 0;
  const int scope =
      request.scope == SearchScope::BaseObject ? LDAP_SCOPE_BASE : LDAP_SCOPE_SUBTREE;
  std::optional<PagedResultsRequest> paged;
  if (page) {
    auto encoded = PagedResultsRequest::Encode(handle_->raw, *page);
    if (!encoded) return std::unexpected(std::move(encoded.error()));
    paged.emplace(std::move(*encoded));
  }
  int rc = LDAP_SUCCESS;
  int send_errno = 0;
  {
    const LibraryAllocations library;  // the request is the client's until it is answered
    errno = 0;
    rc = ldap_search_ext(handle_->raw, request.base.c_str(), scope, request.filter.c_str(),
                         attributes.data(), 0, paged ? paged->Controls() : nullptr, nullptr,
                         nullptr, 0, &message_id);
    send_errno = errno;
  }
  if (rc != LDAP_SUCCESS) return std::unexpected(handle_->SendFailure(rc, send_errno));
  handle_->watch.Expect(message_id);
  return message_id;
}

Result<std::vector<DirectoryEntry>> LDAPSession::CollectSearch(int message_id,
                                                               AnswerBudget* budget) {
  return Collect(message_id, nullptr, budget);
}

Result<SearchPage> LDAPSession::CollectSearchPage(int message_id, AnswerBudget* budget) {
  SearchPage page;
  auto entries = Collect(message_id, &page, budget);
  if (!entries) return std::unexpected(std::move(entries.error()));
  page.entries = std::move(*entries);
  return page;
}

Result<std::vector<DirectoryEntry>> LDAPSession::Collect(int message_id, SearchPage* page,
                                                         AnswerBudget* budget) {
  const SigpipeGuard guard(!sigpipe_ignored_);
  LDAP* handle = handle_->raw;
  // However the collection ends, the search no longer awaits its answer.
  struct Collected {
    AnswerWatch& watch;
    int message_id;
    ~Collected() { watch.Forget(message_id); }
  } const collected{handle_->watch, message_id};
  std::vector<DirectoryEntry> entries;
  // The silence bound runs from here, whatever messages arrive that are no progress.
  const auto since = std::chrono::steady_clock::now();
  for (;;) {
    auto message = AwaitMessage(handle, message_id, handle_->watch, since);
    if (!message) return std::unexpected(std::move(message.error()));
    switch (ldap_msgtype(message->get())) {
      case LDAP_RES_SEARCH_ENTRY: {
        auto entry = ReadEntry(handle, message->get(), budget);
        if (!entry) {
          // The answer is dropped: the server need not go on sending it.
          Abandon(message_id);
          return std::unexpected(std::move(entry.error()));
        }
        entries.push_back(std::move(*entry));
        break;
      }
      case LDAP_RES_SEARCH_RESULT: {
        auto outcome = CheckFinalResult(handle, message->get(), page);
        if (!outcome) return std::unexpected(std::move(outcome.error()));
        return entries;
      }
      case LDAP_RES_SEARCH_REFERENCE:  // references and intermediate responses are not used
      case LDAP_RES_INTERMEDIATE:
        break;
      default:  // the final answer of another operation: the client has closed the request
        return std::unexpected(UnexpectedResponseError(ldap_msgtype(message->get()), "search"));
    }
  }
}

void LDAPSession::Abandon(int message_id) {
  handle_->watch.Forget(message_id);
  const SigpipeGuard guard(!sigpipe_ignored_);
  const LibraryAllocations library;
  ldap_abandon_ext(handle_->raw, message_id, nullptr, nullptr);
}
