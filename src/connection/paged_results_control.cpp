// Encodes and decodes the paged-results control with the client's own functions.
#include "connection/paged_results_control.hpp"

#include <ldap.h>

#include <utility>

#include "connection/result_error.hpp"

namespace {

// Builds the request control for one page and reads the cookie out of the control that ends the
// page's answer. Encode has the client serialize size and cookie, then keeps the bytes in one heap
// object with the control and list that point to them. ReadPageCookie returns the cookie that the
// next PageRequest carries. Both hold the client's buffers in a unique_ptr with this deleter,
// because they must go back through ber_memfree, not delete.
struct ClientBytesFree {
  void operator()(char* bytes) const { ber_memfree(bytes); }
};

}  // namespace

// The control's value is the client's, freed with ber_memfree; the list points into this
// object, which stays where it was allocated.
struct PagedResultsRequest::Encoded {
  std::unique_ptr<char, ClientBytesFree> value;
  LDAPControl control{const_cast<char*>(LDAP_CONTROL_PAGEDRESULTS), {0, nullptr}, 'T'};
  LDAPControl* list[2] = {&control, nullptr};
};

Result<PagedResultsRequest> PagedResultsRequest::Encode(LDAP* handle, const PageRequest& page) {
  berval cookie{page.cookie.size(), const_cast<char*>(page.cookie.data())};
  berval value{0, nullptr};
  const int rc = ldap_create_page_control_value(handle, page.size, &cookie, &value);
  if (rc != LDAP_SUCCESS) return std::unexpected(SendError(handle, rc));
  auto encoded = std::make_unique<Encoded>();
  encoded->value.reset(value.bv_val);
  // Copies only pointer and length; the bytes stay owned by `value` beside it.
  encoded->control.ldctl_value = value;
  return PagedResultsRequest(std::move(encoded));
}

PagedResultsRequest::PagedResultsRequest(std::unique_ptr<Encoded> encoded)
    : encoded_(std::move(encoded)) {}
PagedResultsRequest::~PagedResultsRequest() = default;
// Moving hands over the pointer alone, so the addresses in `list` stay right. A moved-from object
// holds no Encoded, and Controls must not be called on it.
PagedResultsRequest::PagedResultsRequest(PagedResultsRequest&&) noexcept = default;
PagedResultsRequest& PagedResultsRequest::operator=(PagedResultsRequest&&) noexcept = default;

LDAPControl** PagedResultsRequest::Controls() const { return encoded_->list; }

Result<std::optional<std::string>> ReadPageCookie(LDAP* handle, LDAPControl** controls) {
  LDAPControl* control = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, controls, nullptr);
  // No control gives none, while a control with an empty cookie gives an empty string, which in
  // RFC 2696 marks the last page.
  if (control == nullptr) return std::nullopt;
  ber_int_t estimate = 0;
  berval cookie{0, nullptr};
  const int rc = ldap_parse_pageresponse_control(handle, control, &estimate, &cookie);
  // Owned before `rc` is looked at, so the early returns free it too.
  const std::unique_ptr<char, ClientBytesFree> owned(cookie.bv_val);
  if (ClientOutOfMemory(rc)) return std::unexpected(OutOfMemory());
  if (rc != LDAP_SUCCESS) return std::unexpected(DecodingError("malformed paged-results control"));
  // Copied by length, since a cookie is opaque bytes and may contain zeros.
  return std::string(cookie.bv_val != nullptr ? cookie.bv_val : "", cookie.bv_len);
}
