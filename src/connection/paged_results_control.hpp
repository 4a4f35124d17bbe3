// The paged-results control of RFC 2696: the request control asking for one page, and the
// cookie of the control that ends a page's answer.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/error.hpp"

struct ldap;
struct ldapcontrol;

// One page of a paged search: how many entries the page may hold, and the cookie the server
// gave with the previous page (empty for the first).
struct PageRequest {
  int size = 0;
  std::string cookie;
};

// The control list of a search request that asks for one page: the paged-results control,
// marked critical, alone.
class PagedResultsRequest {
 public:
  // Encodes the control asking for `page`; fails with the client's error when it cannot.
  static Result<PagedResultsRequest> Encode(ldap* handle, const PageRequest& page);
  ~PagedResultsRequest();
  PagedResultsRequest(PagedResultsRequest&&) noexcept;
  PagedResultsRequest& operator=(PagedResultsRequest&&) noexcept;

  // The list, ended by a null pointer; valid while this object lives.
  ldapcontrol** Controls() const;

 private:
  struct Encoded;
  explicit PagedResultsRequest(std::unique_ptr<Encoded> encoded);
  std::unique_ptr<Encoded> encoded_;
};

// The cookie of the paged-results control among the response `controls` (a null-ended list,
// or null), or none when there is no such control. Fails with a decoding error (code 84) when
// the control's value does not decode.
Result<std::optional<std::string>> ReadPageCookie(ldap* handle, ldapcontrol** controls);
