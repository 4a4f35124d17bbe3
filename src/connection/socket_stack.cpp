// The directory connection's socket stack: every layer a byte passes between the server and
// the client, and the one function that builds the stack in order.
#include "connection/socket_stack.hpp"

#include <ldap.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <new>
#include <string_view>

#include "connection/answer_wait.hpp"
#include "connection/message_framing.hpp"
#include "connection/tls_diagnosis.hpp"

namespace {

// Where the tool's layers sit: right above TCP, so they see the bytes as the server sent them
// and the writes as the kernel takes them; and above TLS, where the messages pass in clear.
constexpr int kGreetingLevel = LBER_SBIOD_LEVEL_PROVIDER + 1;
constexpr int kSendBoundLevel = LBER_SBIOD_LEVEL_PROVIDER + 2;
constexpr int kReadAheadLevel = LBER_SBIOD_LEVEL_PROVIDER + 3;
constexpr int kMessageFramingLevel = LBER_SBIOD_LEVEL_APPLICATION + 1;

// Large reads below TLS: without them, TLS asks the socket for each record's header and body
// separately, two reads per record, and a member lookup receives two records per account.
constexpr int kReadAheadBytes = 64 * 1024;

// The parts of a layer that pass everything through and do nothing of their own.
int KeepArgument(Sockbuf_IO_Desc* layer, void* arg) {
  layer->sbiod_pvt = arg;
  return 0;
}
int RemoveNothing(Sockbuf_IO_Desc*) { return 0; }
int PassControl(Sockbuf_IO_Desc* layer, int option, void* arg) {
  return LBER_SBIOD_CTRL_NEXT(layer, option, arg);
}
ber_slen_t PassRead(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  return LBER_SBIOD_READ_NEXT(layer, buffer, length);
}
ber_slen_t PassWrite(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  return LBER_SBIOD_WRITE_NEXT(layer, buffer, length);
}
int CloseNothing(Sockbuf_IO_Desc*) { return 0; }

// The greeting layer shows the diagnosis the server's first bytes, until it has read in them
// whether they are TLS and which version the server chose.
ber_slen_t GreetingRead(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  const ber_slen_t got = LBER_SBIOD_READ_NEXT(layer, buffer, length);
  if (got > 0 && layer->sbiod_pvt != nullptr) {
    const std::string_view bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(got));
    if (!static_cast<TLSDiagnosis*>(layer->sbiod_pvt)->NoteServerBytes(bytes)) {
      layer->sbiod_pvt = nullptr;  // nothing later counts
    }
  }
  return got;
}
Sockbuf_IO greeting_layer{&KeepArgument, &RemoveNothing, &PassControl,
                          &GreetingRead, &PassWrite,     &CloseNothing};

// The send-bound layer keeps writing while the server takes bytes: once the watch has set the
// socket's time limits, a write that moves nothing for the bound fails and gives the connection
// up, so that the client neither blocks in it for ever nor tries it again. It runs inside the
// client, so it only notes that; the error value is built once the client has returned.
ber_slen_t BoundedWrite(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  auto* watch = static_cast<AnswerWatch*>(layer->sbiod_pvt);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (watch->IsGivenUp()) {
      errno = ETIMEDOUT;
      return -1;
    }
    const ber_slen_t sent = LBER_SBIOD_WRITE_NEXT(layer, buffer, length);
    if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return sent;
    if (std::chrono::steady_clock::now() - start >= watch->bound()) watch->GiveUpSending();
  }
}
Sockbuf_IO send_bound_layer{&KeepArgument, &RemoveNothing, &PassControl,
                            &PassRead,     &BoundedWrite,  &CloseNothing};

// Called from inside the client, which no exception may pass through: without memory for the
// reader the layer is not added, and the connect fails.
int FramingSetup(Sockbuf_IO_Desc* layer, void* arg) {
  auto* watch = static_cast<AnswerWatch*>(arg);
  layer->sbiod_pvt = new (std::nothrow) MessageFraming(*watch);
  return layer->sbiod_pvt != nullptr ? 0 : -1;
}
int FramingRemove(Sockbuf_IO_Desc* layer) {
  delete static_cast<MessageFraming*>(layer->sbiod_pvt);
  return 0;
}
// The bytes before a refused message still reach the client; then every read fails, and the
// client gives up the connection without reserving anything for the claimed length.
ber_slen_t FramingRead(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  auto* framing = static_cast<MessageFraming*>(layer->sbiod_pvt);
  if (framing->refused()) {
    errno = EMSGSIZE;
    return -1;
  }
  const ber_slen_t got = LBER_SBIOD_READ_NEXT(layer, buffer, length);
  if (got <= 0) return got;
  const std::size_t passed =
      framing->Read({static_cast<unsigned char*>(buffer), static_cast<std::size_t>(got)});
  if (passed > 0) return static_cast<ber_slen_t>(passed);
  errno = EMSGSIZE;
  return -1;
}
Sockbuf_IO framing_layer{&FramingSetup, &FramingRemove, &PassControl,
                         &FramingRead,  &PassWrite,     &CloseNothing};

// Called by the client once TCP stands, before it starts TLS. The stack, from the bottom, as
// a byte from the server climbs it:
//   1. TCP, the client's own provider layer;
//   2. greeting: the first bytes, which tell a TLS server from another and the version it
//      chose (TLSDiagnosis);
//   3. send bound: writes that end when the server takes nothing for the bound (AnswerWatch);
//   4. read-ahead: the client's buffer of 64 KiB reads;
//   5. TLS, which the client pushes itself at its transport level once this returns;
//   6. message framing: each message's length, refused above kMaxAnswerBytes before anything is
//      reserved for it, and its ID, so that only answers to outstanding requests count as
//      progress (AnswerWatch);
//   7. the client, which reads whole messages; LDAPSession turns search entries into
//      DirectoryEntry values, and the lookups turn those into records.
int BuildSocketStack(LDAP*, Sockbuf* socket, LDAPURLDesc*, sockaddr*, ldap_conncb* self) {
  auto* stack = static_cast<SocketStack*>(self->lc_arg);
  stack->diagnosis.NoteConnected();
  int read_ahead = kReadAheadBytes;
  // The client's own limit stays as a guard behind the framing layer.
  ber_len_t limit = kMaxAnswerBytes;
  const bool built =
      ber_sockbuf_add_io(socket, &greeting_layer, kGreetingLevel, &stack->diagnosis) == 0 &&
      ber_sockbuf_add_io(socket, &send_bound_layer, kSendBoundLevel, &stack->watch) == 0 &&
      ber_sockbuf_add_io(socket, &ber_sockbuf_io_readahead, kReadAheadLevel, &read_ahead) == 0 &&
      ber_sockbuf_ctrl(socket, LBER_SB_OPT_SET_MAX_INCOMING, &limit) == 1 &&
      ber_sockbuf_add_io(socket, &framing_layer, kMessageFramingLevel, &stack->watch) == 0;
  return built ? 0 : -1;
}

void Closed(LDAP*, Sockbuf*, ldap_conncb*) {}

}  // namespace

SocketStack::SocketStack(TLSDiagnosis& diagnosis_of_connect, AnswerWatch& answer_watch)
    : diagnosis(diagnosis_of_connect),
      watch(answer_watch),
      callbacks_(std::make_unique<ldap_conncb>(ldap_conncb{&BuildSocketStack, &Closed, this})) {}

SocketStack::~SocketStack() = default;

ldap_conncb* SocketStack::Callbacks() { return callbacks_.get(); }
