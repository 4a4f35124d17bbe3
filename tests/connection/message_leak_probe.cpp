// A program for the sanitizer self-test: binds to the server at the ldaps URL argv[1] through
// the tool's wait for answers, then frees the bind response ("free") or forgets it on purpose
// ("leak"). In the sanitizer build the forgotten message must end the program with a report.
#include <ldap.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "connection/answer_wait.hpp"

namespace {

LDAP* handle = nullptr;  // kept reachable to the end, as the tool keeps its connection

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: message_leak_probe URL free|leak\n");
    return 2;
  }
  const int version = LDAP_VERSION3;
  if (ldap_initialize(&handle, argv[1]) != LDAP_SUCCESS ||
      ldap_set_option(handle, LDAP_OPT_PROTOCOL_VERSION, &version) != LDAP_OPT_SUCCESS) {
    std::fprintf(stderr, "cannot set up the client\n");
    return 2;
  }
  std::string password = "reader-secret";
  berval credentials{password.size(), password.data()};
  int message_id = 0;
  if (ldap_sasl_bind(handle, "cn=reader,dc=example,dc=org", LDAP_SASL_SIMPLE, &credentials,
                     nullptr, nullptr, &message_id) != LDAP_SUCCESS) {
    std::fprintf(stderr, "cannot send the bind\n");
    return 2;
  }
  AnswerWatch watch(std::chrono::seconds(10));
  auto answer = AwaitMessage(handle, message_id, watch, std::chrono::steady_clock::now());
  if (!answer) {
    std::fprintf(stderr, "%s\n", answer.error().text.c_str());
    return 2;
  }
  if (std::string(argv[2]) == "leak") answer->release();
  return 0;
}
