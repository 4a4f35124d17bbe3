// The thin layer over libldap: opening, binding and searching one connection.
#include "connection/ldap_session.hpp"

#include <ldap.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>

#include <atomic>
#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "connection/answer_wait.hpp"
#include "connection/connect_deadline.hpp"
#include "connection/connect_failure.hpp"
#include "connection/library_allocations.hpp"
#include "connection/result_error.hpp"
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

  // The error of a request that could not be sent: the bound's when a write gave up.
  Error SendFailure(int rc) { return watch.GivenUp().value_or(SendError(raw, rc)); }
};

namespace {


struct CursorFree {
  void operator()(BerElement* cursor) const { ber_free(cursor, 0); }
};

struct ValuesFree {
  void operator()(berval* values) const { ber_memfree(values); }
};

// The entry's DN and attributes in the server's order, copied in one pass over the message:
// asking for values by attribute name would scan the entry again per name. Fails with a
// decoding error (code 84) when the entry is broken inside its frame, so a partial entry is
// never taken for a whole one.
Result<DirectoryEntry> ReadEntry(LDAP* handle, LDAPMessage* message) {
  DirectoryEntry entry;
  BerElement* raw_cursor = nullptr;
  berval text{};
  const int dn_rc = ldap_get_dn_ber(handle, message, &raw_cursor, &text);
  const std::unique_ptr<BerElement, CursorFree> cursor(raw_cursor);
  if (dn_rc != LDAP_SUCCESS) return std::unexpected(DecodingError("malformed search entry"));
  entry.dn.assign(text.bv_val, text.bv_len);
  for (;;) {
    berval* raw_values = nullptr;
    const int rc = ldap_get_attribute_ber(handle, message, cursor.get(), &text, &raw_values);
    const std::unique_ptr<berval, ValuesFree> values(raw_values);
    if (rc != LDAP_SUCCESS) return std::unexpected(DecodingError("malformed search entry"));
    if (text.bv_val == nullptr) return entry;
    DirectoryAttribute& attribute = entry.attributes.emplace_back();
    attribute.name.assign(text.bv_val, text.bv_len);
    std::size_t count = 0;
    std::size_t bytes = 0;
    while (values != nullptr && values.get()[count].bv_val != nullptr) {
      bytes += values.get()[count].bv_len;
      ++count;
    }
    attribute.values.reserve(count, bytes);
    for (std::size_t i = 0; i < count; ++i) {
      attribute.values.push_back({values.get()[i].bv_val, values.get()[i].bv_len});
    }
  }
}

// True when the process ignores SIGPIPE, so a write to a closed connection simply fails.
bool SigpipeIgnored();

// Turns SIGPIPE from a write to a connection the server has closed into the write error the
// client then reports, instead of the end of the process: the signal is blocked on this thread
// while the guard lives, and one raised meanwhile is taken before the old mask returns. A guard
// that is not `needed` (the process ignores SIGPIPE, as the program does) makes no system call;
// a member lookup makes two guarded calls per account.
class SigpipeGuard {
 public:
  explicit SigpipeGuard(bool needed);
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  bool active_ = false;
  sigset_t pipe_{};
  sigset_t old_mask_{};
  bool was_pending_ = false;
};

bool SigpipeIgnored() {
  struct sigaction disposition {};
  sigaction(SIGPIPE, nullptr, &disposition);
  return disposition.sa_handler == SIG_IGN;
}

SigpipeGuard::SigpipeGuard(bool needed) : active_(needed) {
  if (!active_) return;
  sigemptyset(&pipe_);
  sigaddset(&pipe_, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_, &old_mask_);
}

SigpipeGuard::~SigpipeGuard() {
  if (!active_) return;
  sigset_t pending;
  sigpending(&pending);
  if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
    const timespec no_wait{0, 0};
    sigtimedwait(&pipe_, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

struct ControlsFree {
  void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};
using ControlsHandle = std::unique_ptr<LDAPControl*, ControlsFree>;

struct BervalFree {
  void operator()(char* bytes) const { ber_memfree(bytes); }
};
using BervalBytes = std::unique_ptr<char, BervalFree>;

// The cookie of the paged-results control among `controls`, or none when there is no such
// control. Fails when the control's value does not decode.
Result<std::optional<std::string>> ReadPageCookie(LDAP* handle, LDAPControl** controls) {
  LDAPControl* control = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, controls, nullptr);
  if (control == nullptr) return std::nullopt;
  ber_int_t estimate = 0;
  berval cookie{0, nullptr};
  const int rc = ldap_parse_pageresponse_control(handle, control, &estimate, &cookie);
  const BervalBytes owned(cookie.bv_val);
  if (rc != LDAP_SUCCESS) return std::unexpected(DecodingError("malformed paged-results control"));
  return std::string(cookie.bv_val != nullptr ? cookie.bv_val : "", cookie.bv_len);
}

// The outcome carried by a final result message: success, or the server's code and diagnostic.
// When `page` is not null, it receives the cookie of the message's paged-results control.
Result<void> CheckFinalResult(LDAP* handle, LDAPMessage* message,
                              std::optional<std::string>* page = nullptr) {
  int code = LDAP_SUCCESS;
  char* raw = nullptr;
  LDAPControl** raw_controls = nullptr;
  const int rc = ldap_parse_result(handle, message, &code, nullptr, &raw, nullptr,
                                   page != nullptr ? &raw_controls : nullptr, 0);
  const ControlsHandle controls(raw_controls);
  const std::string diagnostic = raw != nullptr ? raw : "";
  ldap_memfree(raw);
  if (rc != LDAP_SUCCESS) return std::unexpected(AwaitError(handle));
  if (code != LDAP_SUCCESS) return std::unexpected(LDAPResultError(code, diagnostic));
  if (page != nullptr) {
    auto cookie = ReadPageCookie(handle, controls.get());
    if (!cookie) return std::unexpected(std::move(cookie.error()));
    *page = std::move(*cookie);
  }
  return {};
}

// The value of a paged-results control asking for a page of `page.size` entries after the
// page that gave `page.cookie`; its bytes are the client's, freed with ber_memfree.
Result<berval> EncodePageRequest(LDAP* handle, const PageRequest& page) {
  berval cookie{page.cookie.size(), const_cast<char*>(page.cookie.data())};
  berval value{0, nullptr};
  const int rc = ldap_create_page_control_value(handle, page.size, &cookie, &value);
  if (rc != LDAP_SUCCESS) return std::unexpected(SendError(handle, rc));
  return value;
}

// A connected handle lives as long as the process, as the connection does: freeing it would
// send an unbind request and close TLS. Holding it here keeps it reachable to the end, so
// leak checkers see a kept connection rather than a lost one.
void KeepUntilExit(std::shared_ptr<ClientHandle> handle) {
  static auto* const kept = new std::vector<std::shared_ptr<ClientHandle>>;
  kept->push_back(std::move(handle));
}

// The host and port the client dials for `url`: the port of the ldaps scheme, 636, when the URL
// names none. Empty when the client cannot read the URL.
struct ServerAddress {
  std::string host;
  int port = 0;
};
ServerAddress AddressOfURL(const std::string& url) {
  LDAPURLDesc* parsed = nullptr;
  if (ldap_url_parse(url.c_str(), &parsed) != LDAP_URL_SUCCESS) return {};
  ServerAddress address{parsed->lud_host != nullptr ? parsed->lud_host : "",
                        parsed->lud_port != 0 ? parsed->lud_port : LDAPS_PORT};
  ldap_free_urldesc(parsed);
  return address;
}

timeval ToTimeval(std::chrono::microseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return timeval{static_cast<time_t>(seconds.count()),
                 static_cast<suseconds_t>((span - seconds).count())};
}

// Sets the handle's options, among them the connection callbacks of `owner`.
Result<void> Configure(ClientHandle& owner, const timeval& timeout) {
  LDAP* handle = owner.raw;
  const int version = LDAP_VERSION3;
  const int deref = LDAP_DEREF_ALWAYS;
  const int no_limit = 0;
  const int demand = LDAP_OPT_X_TLS_DEMAND;
  struct Setting {
    int option;
    const void* value;
  };
  const Setting settings[] = {
      {LDAP_OPT_PROTOCOL_VERSION, &version},
      {LDAP_OPT_DEREF, &deref},
      {LDAP_OPT_SIZELIMIT, &no_limit},
      {LDAP_OPT_TIMELIMIT, &no_limit},
      {LDAP_OPT_REFERRALS, LDAP_OPT_OFF},
      {LDAP_OPT_RESTART, LDAP_OPT_ON},
      {LDAP_OPT_X_SASL_NOCANON, LDAP_OPT_ON},
      {LDAP_OPT_NETWORK_TIMEOUT, &timeout},
      {LDAP_OPT_CONNECT_CB, owner.deadline->Callbacks()},
      {LDAP_OPT_CONNECT_CB, owner.stack.Callbacks()},
      {LDAP_OPT_X_TLS_REQUIRE_CERT, &demand},
  };
  for (const auto& setting : settings) {
    const int rc = ldap_set_option(handle, setting.option, setting.value);
    if (rc != LDAP_OPT_SUCCESS) {
      return std::unexpected(
          NetworkError("cannot set up the TLS client: " + DescribeClientError(handle, rc)));
    }
  }
  return {};
}

}  // namespace

Result<LDAPSession> LDAPSession::Open(const std::string& url, std::chrono::seconds bound,
                                     std::chrono::seconds silence_bound) {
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
  if (auto configured = Configure(*handle, ToTimeval(bound)); !configured) {
    return std::unexpected(configured.error());
  }
  const bool sigpipe_ignored = SigpipeIgnored();
  const ServerAddress server = AddressOfURL(url);
  const auto rc = handle->deadline->Run([handle, sigpipe_ignored, server, deadline] {
    const SigpipeGuard guard(!sigpipe_ignored);
    int connected = LDAP_SUCCESS;
    {
      const TLSDiagnosis::Capture capture(handle->diagnosis);
      connected = ldap_connect(handle->raw);
    }
    handle->connected = connected == LDAP_SUCCESS;
    if (connected == LDAP_SERVER_DOWN && !handle->diagnosis.TCPStood() && !server.host.empty()) {
      handle->unreachable = FindWhyUnreachable(server.host, server.port, deadline);
    }
    return connected;
  });
  if (!rc) return std::unexpected(NetworkError(rc.error().text));
  if (!*rc) {
    const std::string what =
        handle->diagnosis.TCPStood() ? "no TLS session with " : "no connection to ";
    return std::unexpected(NetworkError(what + ServerPlace(server.host, server.port) + " within " +
                                        std::to_string(bound.count()) + " seconds"));
  }
  if (**rc != LDAP_SUCCESS) {
    if (auto reason = handle->diagnosis.Reason(server.host)) {
      return std::unexpected(NetworkError(std::string(ldap_err2string(**rc)) + ": " + *reason));
    }
    if (handle->unreachable) return std::unexpected(NetworkError(*handle->unreachable));
    return std::unexpected(NetworkError(DescribeClientError(raw, **rc)));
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
  {
    const LibraryAllocations library;  // the request is the client's until it is answered
    rc = ldap_sasl_bind(handle, dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr,
                        &message_id);
  }
  if (rc != LDAP_SUCCESS) return std::unexpected(handle_->SendFailure(rc));
  handle_->watch.Expect(message_id);
  auto answer = AwaitMessage(handle, message_id, handle_->watch);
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
  BervalBytes page_value;
  LDAPControl page_control{const_cast<char*>(LDAP_CONTROL_PAGEDRESULTS), {0, nullptr}, 'T'};
  LDAPControl* controls[] = {&page_control, nullptr};
  if (page) {
    auto value = EncodePageRequest(handle_->raw, *page);
    if (!value) return std::unexpected(std::move(value.error()));
    page_value.reset(value->bv_val);
    page_control.ldctl_value = *value;
  }
  int rc = LDAP_SUCCESS;
  {
    const LibraryAllocations library;  // the request is the client's until it is answered
    rc = ldap_search_ext(handle_->raw, request.base.c_str(), scope, request.filter.c_str(),
                         attributes.data(), 0, page ? controls : nullptr, nullptr,
                         nullptr, 0, &message_id);
  }
  if (rc != LDAP_SUCCESS) return std::unexpected(handle_->SendFailure(rc));
  handle_->watch.Expect(message_id);
  return message_id;
}

Result<std::vector<DirectoryEntry>> LDAPSession::CollectSearch(int message_id) {
  return Collect(message_id, nullptr);
}

Result<SearchPage> LDAPSession::CollectSearchPage(int message_id) {
  SearchPage page;
  auto entries = Collect(message_id, &page.cookie);
  if (!entries) return std::unexpected(std::move(entries.error()));
  page.entries = std::move(*entries);
  return page;
}

Result<std::vector<DirectoryEntry>> LDAPSession::Collect(int message_id,
                                                         std::optional<std::string>* page) {
  const SigpipeGuard guard(!sigpipe_ignored_);
  LDAP* handle = handle_->raw;
  // However the collection ends, the search no longer awaits its answer.
  struct Collected {
    AnswerWatch& watch;
    int message_id;
    ~Collected() { watch.Forget(message_id); }
  } const collected{handle_->watch, message_id};
  std::vector<DirectoryEntry> entries;
  for (;;) {
    auto message = AwaitMessage(handle, message_id, handle_->watch);
    if (!message) return std::unexpected(std::move(message.error()));
    switch (ldap_msgtype(message->get())) {
      case LDAP_RES_SEARCH_ENTRY: {
        auto entry = ReadEntry(handle, message->get());
        if (!entry) return std::unexpected(std::move(entry.error()));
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
