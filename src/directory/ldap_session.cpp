// The thin layer over libldap: the only file that includes <ldap.h>.
#include "directory/ldap_session.hpp"

#include <ldap.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "directory/result_error.hpp"

namespace {

struct MessageFree {
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using MessageHandle = std::unique_ptr<LDAPMessage, MessageFree>;

struct MemFree {
  void operator()(char* text) const { ldap_memfree(text); }
};
using ClientText = std::unique_ptr<char, MemFree>;

std::string TakeText(char* text) {
  ClientText owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

// The client's text for `rc`, followed by its diagnostic (such as the TLS layer's reason).
std::string DescribeClientError(LDAP* handle, int rc) {
  std::string text = ldap_err2string(rc);
  char* diagnostic = nullptr;
  if (handle != nullptr) ldap_get_option(handle, LDAP_OPT_DIAGNOSTIC_MESSAGE, &diagnostic);
  std::string detail = TakeText(diagnostic);
  if (!detail.empty()) text += ": " + detail;
  return text;
}

int LastClientError(LDAP* handle) {
  int rc = LDAP_OTHER;
  ldap_get_option(handle, LDAP_OPT_RESULT_CODE, &rc);
  return rc;
}

// True when the process ignores SIGPIPE, so a write to a closed connection simply fails.
bool SigpipeIgnored() {
  struct sigaction disposition {};
  sigaction(SIGPIPE, nullptr, &disposition);
  return disposition.sa_handler == SIG_IGN;
}

// Turns SIGPIPE from a write to a connection the server has closed into the write error the
// client then reports, instead of the end of the process: the signal is blocked on this thread
// while the guard lives, and one raised meanwhile is taken before the old mask returns. A guard
// that is not `needed` (the process ignores SIGPIPE, as the program does) makes no system call;
// a member lookup makes two guarded calls per account.
class SigpipeGuard {
 public:
  explicit SigpipeGuard(bool needed) : active_(needed) {
    if (!active_) return;
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_mask_);
  }
  ~SigpipeGuard() {
    if (!active_) return;
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec no_wait{0, 0};
      sigtimedwait(&pipe_, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  bool active_ = false;
  sigset_t pipe_{};
  sigset_t old_mask_{};
  bool was_pending_ = false;
};

// Local client failures are negative in this client; the result-code table numbers them from 80.
int PublicCode(int rc) { return rc < 0 ? 80 - rc : rc; }

Error NetworkError(std::string text) { return LDAPResultError(kLDAPNetworkError, std::move(text)); }

// A request that could not be sent; a connection already known to be down is a network error.
Error SendError(LDAP* handle, int rc) {
  int code = rc == LDAP_SERVER_DOWN ? kLDAPNetworkError : PublicCode(rc);
  return LDAPResultError(code, DescribeClientError(handle, rc));
}

// Waiting for an answer failed: a broken connection, or another failure of the client itself.
Error AwaitError(LDAP* handle) {
  int rc = LastClientError(handle);
  if (rc == LDAP_SERVER_DOWN) return LDAPReadError(DescribeClientError(handle, rc));
  return LDAPResultError(PublicCode(rc), DescribeClientError(handle, rc));
}

// Waits without a bound for the next message of `message_id`.
Result<MessageHandle> AwaitMessage(LDAP* handle, int message_id) {
  LDAPMessage* raw = nullptr;
  int type = ldap_result(handle, message_id, LDAP_MSG_ONE, nullptr, &raw);
  MessageHandle message(raw);
  if (type <= 0 || !message) return std::unexpected(AwaitError(handle));
  return message;
}

// The outcome carried by a final result message: success, or the server's code and diagnostic.
Result<void> CheckFinalResult(LDAP* handle, LDAPMessage* message) {
  int code = LDAP_SUCCESS;
  char* diagnostic = nullptr;
  int rc = ldap_parse_result(handle, message, &code, nullptr, &diagnostic, nullptr, nullptr, 0);
  std::string text = TakeText(diagnostic);
  if (rc != LDAP_SUCCESS) return std::unexpected(AwaitError(handle));
  if (code != LDAP_SUCCESS) return std::unexpected(LDAPResultError(code, std::move(text)));
  return {};
}

// Reads the entry in one pass over the message; names and values are copied straight out of
// the message buffer (asking for values by attribute name would scan the entry again per name).
DirectoryEntry ReadEntry(LDAP* handle, LDAPMessage* message) {
  DirectoryEntry entry;
  BerElement* cursor = nullptr;
  berval text{};
  if (ldap_get_dn_ber(handle, message, &cursor, &text) == LDAP_SUCCESS) {
    entry.dn.assign(text.bv_val, text.bv_len);
    berval* values = nullptr;
    while (ldap_get_attribute_ber(handle, message, cursor, &text, &values) == LDAP_SUCCESS &&
           text.bv_val != nullptr) {
      DirectoryAttribute& attribute = entry.attributes.emplace_back();
      attribute.name.assign(text.bv_val, text.bv_len);
      std::size_t count = 0;
      while (values != nullptr && values[count].bv_val != nullptr) ++count;
      attribute.values.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        attribute.values.emplace_back(values[i].bv_val, values[i].bv_len);
      }
      ber_memfree(values);
      values = nullptr;
    }
  }
  ber_free(cursor, 0);
  return entry;
}

// Rebuilds the client's shared TLS context from its settings (LDAPTLS_* variables, ldap.conf,
// ~/.ldaprc), with certificate verification required whatever those settings say. Handles use
// this context because a handle's own context would not inherit the CA settings.
Result<void> DemandVerifiedTLS() {
  const int demand = LDAP_OPT_X_TLS_DEMAND;
  const int client_side = 0;
  int rc = ldap_set_option(nullptr, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
  if (rc == LDAP_OPT_SUCCESS) rc = ldap_set_option(nullptr, LDAP_OPT_X_TLS_NEWCTX, &client_side);
  if (rc != LDAP_OPT_SUCCESS) {
    return std::unexpected(
        NetworkError("cannot set up the TLS client: " + DescribeClientError(nullptr, rc)));
  }
  return {};
}

timeval ToTimeval(std::chrono::microseconds span) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return timeval{static_cast<time_t>(seconds.count()),
                 static_cast<suseconds_t>((span - seconds).count())};
}

// Reads from the socket in large blocks below the TLS layer. Without it, TLS asks the socket
// for each record's header and body separately: two reads per record, and a member lookup
// receives two records per account. The layer goes in when TCP stands, before TLS starts.
struct ReadAhead {
  static constexpr int kBufferBytes = 64 * 1024;
  static constexpr int kLevel = LBER_SBIOD_LEVEL_PROVIDER + 1;  // above TCP, below TLS

  static int Connected(LDAP*, Sockbuf* socket, LDAPURLDesc*, sockaddr*, ldap_conncb*) {
    int size = kBufferBytes;
    return ber_sockbuf_add_io(socket, &ber_sockbuf_io_readahead, kLevel, &size);
  }
  static void Closed(LDAP*, Sockbuf*, ldap_conncb*) {}
};

ldap_conncb read_ahead_callbacks{&ReadAhead::Connected, &ReadAhead::Closed, nullptr};

}  // namespace

// Keeps resolution, TCP connect and handshake within one deadline. The client's network timeout
// bounds the TCP connect. For the handshake it would make the client poll a non-blocking socket,
// which this client version does in a busy loop; so once TCP stands the timeout is lifted, the
// handshake reads block, and a watchdog shuts the socket down when the deadline passes first.
struct ConnectDeadline {
  std::chrono::steady_clock::time_point deadline;
  ldap_conncb callbacks{};
  std::atomic<int> fd{-1};
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;
  bool cut = false;

  static int Connected(LDAP* handle, Sockbuf* socket, LDAPURLDesc*, sockaddr*, ldap_conncb* self) {
    const timeval unbounded{-1, 0};  // a negative timeout means none
    ldap_set_option(handle, LDAP_OPT_NETWORK_TIMEOUT, &unbounded);
    int descriptor = -1;
    ber_sockbuf_ctrl(socket, LBER_SB_OPT_GET_FD, &descriptor);
    static_cast<ConnectDeadline*>(self->lc_arg)->fd = descriptor;
    return 0;
  }
  static void Closed(LDAP*, Sockbuf*, ldap_conncb*) {}

  // Runs until Finish is called, cutting the connection if the deadline comes first.
  void Watch() {
    std::unique_lock lock(mutex);
    if (!changed.wait_until(lock, deadline, [this] { return finished; }) && fd >= 0) {
      shutdown(fd, SHUT_RDWR);
      cut = true;
    }
  }
  void Finish() {
    std::lock_guard lock(mutex);
    finished = true;
    changed.notify_all();
  }
};

void LDAPSession::Destroy::operator()(ldap* handle) const {
  SigpipeGuard guard(!SigpipeIgnored());  // the TLS close alert may go to a closed connection
  ldap_destroy(handle);
}

Result<LDAPSession> LDAPSession::Open(const std::string& url, std::chrono::seconds bound) {
  if (auto verified = DemandVerifiedTLS(); !verified) return std::unexpected(verified.error());
  auto watch = std::make_shared<ConnectDeadline>();
  watch->deadline = std::chrono::steady_clock::now() + bound;
  watch->callbacks = ldap_conncb{&ConnectDeadline::Connected, &ConnectDeadline::Closed, watch.get()};

  const bool sigpipe_ignored = SigpipeIgnored();
  SigpipeGuard guard(!sigpipe_ignored);
  LDAP* raw = nullptr;
  int rc = ldap_initialize(&raw, url.c_str());
  if (rc != LDAP_SUCCESS || raw == nullptr) {
    if (raw != nullptr) ldap_destroy(raw);
    return std::unexpected(
        NetworkError("cannot use server URL \"" + url + "\": " + ldap_err2string(rc)));
  }
  LDAPSession session(raw);
  session.watch_ = watch;
  session.sigpipe_ignored_ = sigpipe_ignored;

  const int version = LDAP_VERSION3;
  const int deref = LDAP_DEREF_ALWAYS;
  const int no_limit = 0;
  const int demand = LDAP_OPT_X_TLS_DEMAND;
  const timeval timeout = ToTimeval(bound);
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
      {LDAP_OPT_CONNECT_CB, &watch->callbacks},
      {LDAP_OPT_CONNECT_CB, &read_ahead_callbacks},
      {LDAP_OPT_X_TLS_REQUIRE_CERT, &demand},
  };
  for (const auto& setting : settings) {
    rc = ldap_set_option(raw, setting.option, setting.value);
    if (rc != LDAP_OPT_SUCCESS) {
      return std::unexpected(NetworkError(
          "cannot set up the TLS client: " + DescribeClientError(raw, rc)));
    }
  }
  std::thread watchdog([&watch] { watch->Watch(); });
  rc = ldap_connect(raw);
  watch->Finish();
  watchdog.join();
  if (watch->cut) {
    return std::unexpected(NetworkError("connection not established within " +
                                        std::to_string(bound.count()) + " seconds"));
  }
  if (rc != LDAP_SUCCESS) return std::unexpected(NetworkError(DescribeClientError(raw, rc)));
  return session;
}

Result<void> LDAPSession::SimpleBind(const std::string& dn, const std::string& password) {
  if (password.empty()) {
    return std::unexpected(
        LDAPResultError(kLDAPEmptyPassword, "ldap: empty password not allowed by the client"));
  }
  SigpipeGuard guard(!sigpipe_ignored_);
  LDAP* handle = handle_.get();
  berval credentials{password.size(), const_cast<char*>(password.data())};
  int message_id = 0;
  int rc = ldap_sasl_bind(handle, dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr,
                          &message_id);
  if (rc != LDAP_SUCCESS) return std::unexpected(SendError(handle, rc));
  auto answer = AwaitMessage(handle, message_id);
  if (!answer) return std::unexpected(std::move(answer.error()));
  return CheckFinalResult(handle, answer->get());
}

Result<int> LDAPSession::StartSearch(const SearchRequest& request) {
  SigpipeGuard guard(!sigpipe_ignored_);
  std::vector<char*> attributes;
  for (const auto& name : request.attributes) attributes.push_back(const_cast<char*>(name.c_str()));
  attributes.push_back(nullptr);
  int message_id = 0;
  int rc = ldap_search_ext(handle_.get(), request.base.c_str(), LDAP_SCOPE_SUBTREE,
                           request.filter.c_str(), attributes.data(), 0, nullptr, nullptr,
                           nullptr, 0, &message_id);
  if (rc != LDAP_SUCCESS) return std::unexpected(SendError(handle_.get(), rc));
  return message_id;
}

Result<std::vector<DirectoryEntry>> LDAPSession::CollectSearch(int message_id) {
  SigpipeGuard guard(!sigpipe_ignored_);
  LDAP* handle = handle_.get();
  std::vector<DirectoryEntry> entries;
  for (;;) {
    auto message = AwaitMessage(handle, message_id);
    if (!message) return std::unexpected(std::move(message.error()));
    switch (ldap_msgtype(message->get())) {
      case LDAP_RES_SEARCH_ENTRY:
        entries.push_back(ReadEntry(handle, message->get()));
        break;
      case LDAP_RES_SEARCH_RESULT: {
        auto outcome = CheckFinalResult(handle, message->get());
        if (!outcome) return std::unexpected(std::move(outcome.error()));
        return entries;
      }
      default:  // search references and intermediate responses are not used
        break;
    }
  }
}

void LDAPSession::Abandon(int message_id) {
  SigpipeGuard guard(!sigpipe_ignored_);
  ldap_abandon_ext(handle_.get(), message_id, nullptr, nullptr);
}
