// Reads a search entry in one pass: asking for values by attribute name would scan the entry
// again per name.
#include "connection/entry_reader.hpp"

#include <ldap.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include "connection/answer_budget.hpp"
#include "connection/result_error.hpp"

namespace {

struct CursorFree {
  void operator()(BerElement* cursor) const { ber_free(cursor, 0); }
};

struct ValuesFree {
  void operator()(berval* values) const { ber_memfree(values); }
};

// Why an entry could not be read: the client's memory ran out, or the entry is broken.
Error EntryError(int rc) {
  if (ClientOutOfMemory(rc)) return OutOfMemory();
  return DecodingError("malformed search entry");
}

}  // namespace

Result<DirectoryEntry> ReadEntry(LDAP* handle, LDAPMessage* message, AnswerBudget* budget) {
  DirectoryEntry entry;
  BerElement* raw_cursor = nullptr;
  berval text{};
  const int dn_rc = ldap_get_dn_ber(handle, message, &raw_cursor, &text);
  const std::unique_ptr<BerElement, CursorFree> cursor(raw_cursor);
  if (dn_rc != LDAP_SUCCESS) return std::unexpected(EntryError(dn_rc));
  if (budget) {
    if (auto charged = budget->ChargeEntry(text.bv_len); !charged) {
      return std::unexpected(std::move(charged.error()));
    }
  }
  entry.dn.assign(text.bv_val, text.bv_len);
  // Room for the attributes of an account or a group at once, where growing one at a time
  // would move them three times over.
  constexpr std::size_t kUsualAttributes = 8;
  entry.attributes.reserve(kUsualAttributes);
  for (;;) {
    berval* raw_values = nullptr;
    const int rc = ldap_get_attribute_ber(handle, message, cursor.get(), &text, &raw_values);
    const std::unique_ptr<berval, ValuesFree> values(raw_values);
    if (rc != LDAP_SUCCESS) return std::unexpected(EntryError(rc));
    if (text.bv_val == nullptr) return entry;
    std::size_t count = 0;
    std::size_t bytes = 0;
    while (values != nullptr && values.get()[count].bv_val != nullptr) {
      bytes += values.get()[count].bv_len;
      ++count;
    }
    if (budget) {
      const std::string_view name(text.bv_val, text.bv_len);
      if (auto charged = budget->ChargeAttribute(name, count, bytes); !charged) {
        return std::unexpected(std::move(charged.error()));
      }
    }
    DirectoryAttribute& attribute = entry.attributes.emplace_back();
    attribute.name.assign(text.bv_val, text.bv_len);
    attribute.values.reserve(count, bytes);
    for (std::size_t i = 0; i < count; ++i) {
      attribute.values.push_back({values.get()[i].bv_val, values.get()[i].bv_len});
    }
  }
}
