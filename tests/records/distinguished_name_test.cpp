// The identity of a distinguished name: attribute types fold, values and escapes stay.
#include "records/distinguished_name.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(DistinguishedNameTest, FoldsTypesAndKeepsValues) {
  struct Case {
    std::string_view dn;
    std::string_view want;
  };
  constexpr Case kCases[] = {
      {"", ""},
      {"CN=Alice,OU=People,DC=Example", "cn=Alice,ou=People,dc=Example"},
      // Multi-valued relative names: the type after "+" folds too.
      {"CN=a+UID=B,dc=x", "cn=a+uid=B,dc=x"},
      // Escaped separators stay in the value; the type after them is not folded.
      {"CN=a\\,OU=B,DC=x", "cn=a\\,OU=B,dc=x"},
      {"CN=a\\+UID=B,DC=x", "cn=a\\+UID=B,dc=x"},
      {"CN=a\\5C,OU=B", "cn=a\\5C,ou=B"},
      {"CN=a\\\\,OU=B", "cn=a\\\\,ou=B"},
      // An "=" inside a value is no type boundary; bytes beyond ASCII pass unchanged.
      {"CN=a=B,O=Ü", "cn=a=B,o=Ü"},
      // A trailing backslash is kept as it is.
      {"CN=a\\", "cn=a\\"},
  };
  for (const auto& c : kCases) EXPECT_EQ(DNIdentity(c.dn), c.want) << c.dn;
}

}  // namespace
