// Result-code names, the texts of the LDAP client's errors, and its return codes turned into
// result errors.
#include "connection/result_error.hpp"

#include <ldap.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Turns the client's return codes into Errors that carry a numeric code, its name and the client's
// own text. The functions for sending, awaiting and decoding pick a code and a text and pass them
// to LDAPResultError, which builds the message and stores the code; IsServerRefusal later judges
// by that code. Running out of memory is split off first in SendError and AwaitError. A lost
// connection becomes a network error when sending, but a read error, built without a result code,
// when awaiting.
constexpr std::string_view kResultPrefix = "LDAP Result Code ";

// Codes 81 to 99 stand for the client's own failures (its negative codes, shifted), 200 to 299
// for the failures this tool finds itself; servers send the others.
bool IsClientCode(int code) { return (code > 80 && code < 100) || (code >= 200 && code < 300); }

// The size must match the number of rows: more would not compile, fewer would leave blank rows at
// the end. Lookup is a linear search, so the order of the rows is free, but of two rows with the
// same code only the first is found.
constexpr std::array<ResultCodeName, 80> kCodeNames{{
    {0, "Success"},
    {1, "Operations Error"},
    {2, "Protocol Error"},
    {3, "Time Limit Exceeded"},
    {4, "Size Limit Exceeded"},
    {5, "Compare False"},
    {6, "Compare True"},
    {7, "Auth Method Not Supported"},
    {8, "Strong Auth Required"},
    {10, "Referral"},
    {11, "Admin Limit Exceeded"},
    {12, "Unavailable Critical Extension"},
    {13, "Confidentiality Required"},
    {14, "Sasl Bind In Progress"},
    {16, "No Such Attribute"},
    {17, "Undefined Attribute Type"},
    {18, "Inappropriate Matching"},
    {19, "Constraint Violation"},
    {20, "Attribute Or Value Exists"},
    {21, "Invalid Attribute Syntax"},
    {32, "No Such Object"},
    {33, "Alias Problem"},
    {34, "Invalid DN Syntax"},
    {35, "Is Leaf"},
    {36, "Alias Dereferencing Problem"},
    {48, "Inappropriate Authentication"},
    {49, "Invalid Credentials"},
    {50, "Insufficient Access Rights"},
    {51, "Busy"},
    {52, "Unavailable"},
    {53, "Unwilling To Perform"},
    {54, "Loop Detect"},
    {60, "Sort Control Missing"},
    {61, "Result Offset Range Error"},
    {64, "Naming Violation"},
    {65, "Object Class Violation"},
    {66, "Not Allowed On Non Leaf"},
    {67, "Not Allowed On RDN"},
    {68, "Entry Already Exists"},
    {69, "Object Class Mods Prohibited"},
    {70, "Results Too Large"},
    {71, "Affects Multiple DSAs"},
    {76, "Failed because of a problem related to the virtual list view"},
    {80, "Other"},
    {81, "Cannot establish a connection"},
    {82, "An error occurred"},
    {83, "LDAP encountered an error while encoding"},
    {84, "LDAP encountered an error while decoding"},
    {85, "LDAP timeout while waiting for a response from the server"},
    {86, "The auth method requested in a bind request is unknown"},
    {87, "An error occurred while encoding the given search filter"},
    {88, "The user canceled the operation"},
    {89, "An invalid parameter was specified"},
    {90, "Out of memory error"},
    {91, "A connection to the server could not be established"},
    {92, "An attempt has been made to use a feature not supported LDAP"},
    {93, "The controls required to perform the requested operation were not found"},
    {94, "No results were returned from the server"},
    {95, "There are more results in the chain of results"},
    {96, "A loop has been detected. For example when following referrals"},
    {97, "The referral hop limit has been exceeded"},
    {100, "Invalid Response"},
    {101, "Ambiguous Response"},
    {112, "Tls Not Supported"},
    {113, "Intermediate Response"},
    {114, "Unknown Type"},
    {118, "Operation was canceled"},
    {119, "Server has no knowledge of the operation requested for cancellation"},
    {120, "Too late to cancel the outstanding operation"},
    {121, "The identified operation does not support cancellation or the cancel operation "
          "cannot be performed"},
    {122, "An assertion control given in the LDAP operation evaluated to false causing the "
          "operation to not be performed"},
    {123, "Authorization Denied"},
    {200, "Network Error"},
    {201, "Filter Compile Error"},
    {202, "Filter Decompile Error"},
    {203, "Debugging Error"},
    {204, "Unexpected Message"},
    {205, "Unexpected Response"},
    {206, "Empty password not allowed by the client"},
    {4096, "Refresh Required"},
}};

}  // namespace

// The span points at static storage and stays valid for the whole run.
std::span<const ResultCodeName> LDAPResultCodeNames() { return kCodeNames; }

// A code outside the table, such as 9, gives an empty name rather than a failure; LDAPResultError
// then shows it as `LDAP Result Code 9 ""`.
std::string_view LDAPResultCodeName(int code) {
  const auto* found = std::ranges::find(kCodeNames, code, &ResultCodeName::code);
  return found == kCodeNames.end() ? std::string_view{} : found->name;
}

// Code 49 gives the prefix `LDAP Result Code 49 "Invalid Credentials": ` in front of the
// diagnostic. The code is also stored on the outer error, so callers need not parse the text.
Error LDAPResultError(int code, std::string diagnostic) {
  std::string prefix = std::string(kResultPrefix) + std::to_string(code) + " \"";
  prefix += LDAPResultCodeName(code);
  prefix += "\": ";
  Error error = Error::Wrap(std::move(prefix), Error::Plain(std::move(diagnostic)));
  error.result_code = code;
  return error;
}

Error LDAPReadError(std::string transport_text) {
  return Error::Wrap("unable to read LDAP response packet: ",
                     Error::Plain(std::move(transport_text)));
}

// Code 49 is a refusal; 91 and 200 are not, being the client's and the tool's own. An error
// without a result code is no refusal either.
bool IsServerRefusal(const Error& error) {
  const std::optional<int> code = error.ResultCode();
  return code && !IsClientCode(*code);
}

namespace {

struct MemFree {
  void operator()(char* text) const { ldap_memfree(text); }
};

int LastClientError(LDAP* handle) {
  // Stays LDAP_OTHER if the option cannot be read.
  int rc = LDAP_OTHER;
  ldap_get_option(handle, LDAP_OPT_RESULT_CODE, &rc);
  return rc;
}

}  // namespace

// Joins the library's text for `rc` with the handle's diagnostic message, when there is one that
// is not empty. A null handle is allowed and leaves the library's text alone.
std::string DescribeClientError(LDAP* handle, int rc) {
  std::string text = ldap_err2string(rc);
  char* raw = nullptr;
  if (handle != nullptr) ldap_get_option(handle, LDAP_OPT_DIAGNOSTIC_MESSAGE, &raw);
  // The option hands out a copy that the caller owns and must free with ldap_memfree.
  const std::unique_ptr<char, MemFree> diagnostic(raw);
  if (diagnostic && *diagnostic != '\0') text += std::string(": ") + diagnostic.get();
  return text;
}

// Maps the client's negative codes to the range from 81 up: -1 becomes 81 and -4 becomes 84. Zero
// and the positive codes, which servers send, pass unchanged.
int PublicCode(int rc) { return rc < 0 ? 80 - rc : rc; }

Error NetworkError(std::string text) { return LDAPResultError(kLDAPNetworkError, std::move(text)); }

// A failed allocation can also surface as LDAP_SERVER_DOWN, and then only ENOMEM tells it from a
// lost connection. So `error_number` has to be the errno of the failing call, saved before another
// call can overwrite it.
bool ClientOutOfMemory(int rc, int error_number) {
  return rc == LDAP_NO_MEMORY || (rc == LDAP_SERVER_DOWN && error_number == ENOMEM);
}

Error SendError(LDAP* handle, int rc, int error_number) {
  // Must come before the code is chosen: the ENOMEM case carries LDAP_SERVER_DOWN and would
  // otherwise be reported as a network error.
  if (ClientOutOfMemory(rc, error_number)) return OutOfMemory();
  // A lost connection gets the tool's network code instead of the 81 that PublicCode would give;
  // the text still describes the original `rc`.
  const int code = rc == LDAP_SERVER_DOWN ? kLDAPNetworkError : PublicCode(rc);
  return LDAPResultError(code, DescribeClientError(handle, rc));
}

Error AwaitError(LDAP* handle, int error_number) {
  // The code comes from the handle, so this has to run before another operation on the same handle
  // replaces it.
  const int rc = LastClientError(handle);
  if (ClientOutOfMemory(rc, error_number)) return OutOfMemory();
  if (rc == LDAP_SERVER_DOWN) return LDAPReadError(DescribeClientError(handle, rc));
  return LDAPResultError(PublicCode(rc), DescribeClientError(handle, rc));
}

Error UnexpectedResponseError(int type, std::string_view request) {
  char tag[8];
  // The mask keeps the low byte, so the text is at most four characters and its end mark, which
  // fits `tag`: type 0x65 prints as "0x65", and -1 as "0xff".
  std::snprintf(tag, sizeof tag, "0x%02x", static_cast<unsigned>(type) & 0xffU);
  return LDAPResultError(kLDAPUnexpectedResponse, "answer of type " + std::string(tag) +
                                                      " to a " + std::string(request) +
                                                      " request");
}

// Takes no handle, so the text is the library's phrase for a decoding error followed by `what`,
// without a diagnostic from the connection. The code is 84, from -4.
Error DecodingError(std::string_view what) {
  return LDAPResultError(PublicCode(LDAP_DECODING_ERROR),
                         std::string(ldap_err2string(LDAP_DECODING_ERROR)) + ": " +
                             std::string(what));
}
