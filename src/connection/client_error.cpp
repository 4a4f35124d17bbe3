// Turns the LDAP client's return codes and diagnostics into result errors.
#include "connection/client_error.hpp"

#include <ldap.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "connection/result_error.hpp"

namespace {

// Builds result errors from failed client calls: the return code is mapped to the number shown,
// and the client's text plus the handle's diagnostic becomes the cause. A failed send brings its
// code along, while a failed wait reads it back from the handle.
struct MemFree {
  void operator()(char* text) const { ldap_memfree(text); }
};

int LastClientError(LDAP* handle) {
  // Stays in place when the handle yields no code, so a failed wait still has one to report.
  int rc = LDAP_OTHER;
  ldap_get_option(handle, LDAP_OPT_RESULT_CODE, &rc);
  return rc;
}

}  // namespace

std::string DescribeClientError(LDAP* handle, int rc) {
  std::string text = ldap_err2string(rc);
  char* raw = nullptr;
  if (handle != nullptr) ldap_get_option(handle, LDAP_OPT_DIAGNOSTIC_MESSAGE, &raw);
  // The client hands out an allocated copy, which must be released with ldap_memfree; without a
  // handle it stays null.
  const std::unique_ptr<char, MemFree> diagnostic(raw);
  if (diagnostic && *diagnostic != '\0') text += std::string(": ") + diagnostic.get();
  return text;
}

// LDAP_TIMEOUT, -5 in this client, becomes 80 + 5 = 85; codes from the server are not negative and
// pass unchanged.
int PublicCode(int rc) { return rc < 0 ? 80 - rc : rc; }

Error NetworkError(std::string text) { return LDAPResultError(kLDAPNetworkError, std::move(text)); }

Error SendError(LDAP* handle, int rc) {
  // Tested before the mapping, which would turn a lost connection into 81.
  const int code = rc == LDAP_SERVER_DOWN ? kLDAPNetworkError : PublicCode(rc);
  return LDAPResultError(code, DescribeClientError(handle, rc));
}

Error AwaitError(LDAP* handle) {
  const int rc = LastClientError(handle);
  if (rc == LDAP_SERVER_DOWN) return LDAPReadError(DescribeClientError(handle, rc));
  return LDAPResultError(PublicCode(rc), DescribeClientError(handle, rc));
}

Error UnexpectedResponseError(int type, std::string_view request) {
  char tag[8];
  // The mask keeps two hex digits, so even -1 prints as 0xff and fits the buffer.
  std::snprintf(tag, sizeof tag, "0x%02x", static_cast<unsigned>(type) & 0xffU);
  return LDAPResultError(kLDAPUnexpectedResponse, "answer of type " + std::string(tag) +
                                                      " to a " + std::string(request) +
                                                      " request");
}

Error DecodingError(std::string_view what) {
  return LDAPResultError(PublicCode(LDAP_DECODING_ERROR),
                         std::string(ldap_err2string(LDAP_DECODING_ERROR)) + ": " +
                             std::string(what));
}
