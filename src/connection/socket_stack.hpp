// The directory connection's socket stack, built in one place: TCP, the server's first bytes,
// the bound on writes, read-ahead, TLS, message framing, the client (socket_stack.cpp).
#pragma once

#include <memory>

struct ldap_conncb;
class AnswerWatch;
class TLSDiagnosis;

// Connection callbacks that build the stack once TCP stands; the layers report to `diagnosis`
// and `watch`, which must outlive the connection, as this object must.
class SocketStack {
 public:
  SocketStack(TLSDiagnosis& diagnosis_of_connect, AnswerWatch& answer_watch);
  ~SocketStack();
  SocketStack(const SocketStack&) = delete;
  SocketStack& operator=(const SocketStack&) = delete;

  ldap_conncb* Callbacks();

  TLSDiagnosis& diagnosis;
  AnswerWatch& watch;

 private:
  std::unique_ptr<ldap_conncb> callbacks_;
};
