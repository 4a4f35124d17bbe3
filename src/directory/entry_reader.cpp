// Reads a search entry straight out of the client's message buffer.
#include "directory/entry_reader.hpp"

#include <ldap.h>

#include <cstddef>

// Names and values are copied in one pass over the message: asking for values by attribute
// name would scan the entry again per name.
DirectoryEntry ReadEntry(LDAP* handle, LDAPMessage* message) {
  DirectoryEntry entry;
  BerElement* cursor = nullptr;
  berval text{};
  if (ldap_get_dn_ber(handle, message, &cursor, &text) == LDAP_SUCCESS) {
    entry.dn.assign(text.bv_val, text.bv_len);
    berval* values = nullptr;
    while (ldap_get_attribute_ber(handle, message, cursor, &text, &values) == LDAP_SUCCESS &&
           text.bv_val != nullptr) {
      DirectoryAttribute& attribute = entry.attributes.emplace_back();
      attribute.name.assign(text.bv_val, text.bv_len);
      std::size_t count = 0;
      while (values != nullptr && values[count].bv_val != nullptr) ++count;
      attribute.values.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        attribute.values.emplace_back(values[i].bv_val, values[i].bv_len);
      }
      ber_memfree(values);
      values = nullptr;
    }
  }
  ber_free(cursor, 0);
  return entry;
}
