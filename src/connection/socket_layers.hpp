// Where the tool's own layers sit in the client's socket stack (between TCP and TLS, and above
// TLS where the LDAP messages pass in clear), and the parts those layers share.
#pragma once

#include <lber.h>

// The first byte the server sends is recorded right above TCP, and writes are bounded there;
// the read-ahead buffer sits above both and below TLS, so they see the bytes as the server sent
// them and the writes as the kernel takes them.
inline constexpr int kGreetingLevel = LBER_SBIOD_LEVEL_PROVIDER + 1;
inline constexpr int kSendBoundLevel = LBER_SBIOD_LEVEL_PROVIDER + 2;
inline constexpr int kReadAheadLevel = LBER_SBIOD_LEVEL_PROVIDER + 3;
// The lengths of the LDAP messages are read above TLS, before the client sees them.
inline constexpr int kMessageFramingLevel = LBER_SBIOD_LEVEL_APPLICATION + 1;

// Each of the tool's layers passes everything through to the layer below and only watches what
// it reads; these are the parts that do nothing of their own.
inline int KeepArgument(Sockbuf_IO_Desc* layer, void* arg) {
  layer->sbiod_pvt = arg;
  return 0;
}
inline int RemoveNothing(Sockbuf_IO_Desc*) { return 0; }
inline int PassControl(Sockbuf_IO_Desc* layer, int option, void* arg) {
  return LBER_SBIOD_CTRL_NEXT(layer, option, arg);
}
inline ber_slen_t PassWrite(Sockbuf_IO_Desc* layer, void* buffer, ber_len_t length) {
  return LBER_SBIOD_WRITE_NEXT(layer, buffer, length);
}
inline int CloseNothing(Sockbuf_IO_Desc*) { return 0; }

// A layer that keeps the argument it is added with in `sbiod_pvt` and reads with `read`.
constexpr Sockbuf_IO WatchingLayer(ber_slen_t (*read)(Sockbuf_IO_Desc*, void*, ber_len_t)) {
  return Sockbuf_IO{&KeepArgument, &RemoveNothing, &PassControl, read, &PassWrite, &CloseNothing};
}
