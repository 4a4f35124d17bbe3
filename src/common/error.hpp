// The error value every fallible operation returns: its full text, an optional kind and result
// code a caller may test for, and the cause it wraps.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>

// The kinds of failure a directory lookup reports; the actions choose their message by kind.
enum class LookupErrorKind {
  ErrorLDAPSearchFailed,
  ErrorNoLDAPSearchResults,
  ErrorLDAPParseFailed,
};

struct Error {
  std::string text;                      // full text: own words followed by the cause's text
  std::optional<LookupErrorKind> kind;   // what a caller may test for
  std::shared_ptr<const Error> cause;    // why; null at the root
  std::optional<int> result_code = {};   // the LDAP result code of a directory result error

  // A root error with the given text and no kind.
  static Error Plain(std::string text) { return Error{std::move(text), std::nullopt, nullptr}; }

  // An error whose text is `prefix` followed by the cause's text, keeping the cause attached.
  static Error Wrap(std::string prefix, Error cause, std::optional<LookupErrorKind> kind = {}) {
    std::string text = std::move(prefix) + cause.text;
    return Error{std::move(text), kind, std::make_shared<const Error>(std::move(cause))};
  }

  // True when this error or any cause inside it carries `wanted`.
  bool Has(LookupErrorKind wanted) const {
    for (const Error* e = this; e != nullptr; e = e->cause.get()) {
      if (e->kind == wanted) return true;
    }
    return false;
  }

  // The result code of this error or of the first cause inside it that carries one.
  std::optional<int> ResultCode() const {
    for (const Error* e = this; e != nullptr; e = e->cause.get()) {
      if (e->result_code) return e->result_code;
    }
    return std::nullopt;
  }
};

template <typename T>
using Result = std::expected<T, Error>;

// The cause of every failure that ran out of memory, whichever step it ended.
inline Error OutOfMemory() { return Error::Plain("Out of memory"); }
