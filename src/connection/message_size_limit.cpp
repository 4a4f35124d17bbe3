// Sets the largest answer the client reads from the directory connection.
#include "connection/message_size_limit.hpp"

#include <ldap.h>

namespace {

int Connected(LDAP*, Sockbuf* socket, LDAPURLDesc*, sockaddr*, ldap_conncb*) {
  ber_len_t limit = kMaxAnswerBytes;
  return ber_sockbuf_ctrl(socket, LBER_SB_OPT_SET_MAX_INCOMING, &limit) == 1 ? 0 : -1;
}

void Closed(LDAP*, Sockbuf*, ldap_conncb*) {}

ldap_conncb callbacks{&Connected, &Closed, nullptr};

}  // namespace

ldap_conncb* MessageSizeLimitCallbacks() { return &callbacks; }
