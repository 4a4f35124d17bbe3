// Tests the four search filters and the escaping of their inserted text.
#include "directory/filters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Compares filter strings exactly and needs no server: first the escaping alone, then the builders
// that put escaped text into a template, and last the batch filter for several names. An escaped
// byte becomes a backslash and two lowercase hex digits.
TEST(FilterTest, EscapesEveryByteThatCouldActAsSyntax) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  // A backslash is itself escaped, so the input \2a stays those three characters and is not read
  // as an asterisk. The NUL case needs its explicit length of 8, as the view would otherwise end
  // after "nul". Signs such as = and & pass unchanged because they are not syntax inside a value.
  const Case kCases[] = {
      {"alice", "alice"},
      {"", ""},
      {"  two  spaces  ", "  two  spaces  "},
      {"a*b", "a\\2ab"},
      {"(x)", "\\28x\\29"},
      {"back\\slash", "back\\5cslash"},
      {"\\2a", "\\5c2a"},
      {std::string_view("nul\0byte", 8), "nul\\00byte"},
      {"müller", "m\\c3\\bcller"},
      {"\x7f\x80\xff", "\x7f\\80\\ff"},
      {"x)(|(cn=*", "x\\29\\28|\\28cn=\\2a"},
      {"=&|!<>~:,", "=&|!<>~:,"},
  };
  for (const auto& c : kCases) EXPECT_EQ(EscapeFilterValue(c.in), c.want) << c.in;
}

TEST(FilterTest, BuildersInsertTheEscapedTextIntoTheirTemplates) {
  struct Case {
    std::string (*builder)(std::string_view);
    std::string_view in;
    std::string_view want;
  };
  // Inserted raw, "*)(cn=*" would close the cn term and open a second one; escaped, it remains one
  // value. Outer spaces are kept, and empty text still gives a complete filter.
  const Case kCases[] = {
      {QueryGroupsFilter, "alice", "(&(objectClass=posixGroup)(memberUid=alice))"},
      {QueryGroupWildcardFilter, "adm", "(&(objectClass=posixGroup)(cn=*adm*))"},
      {QueryGroupMembersFilter, " adm ", "(&(objectClass=posixGroup)(cn= adm ))"},
      {QueryMemberInfoFilter, "bob",
       "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(cn=bob))"},
      // The template's asterisks stay; the user's asterisk matches itself only.
      {QueryGroupWildcardFilter, "*", "(&(objectClass=posixGroup)(cn=*\\2a*))"},
      {QueryGroupMembersFilter, "*)(cn=*", "(&(objectClass=posixGroup)(cn=\\2a\\29\\28cn=\\2a))"},
      {QueryMemberInfoFilter, "jürgen",
       "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(cn=j\\c3\\bcrgen))"},
      {QueryGroupsFilter, "", "(&(objectClass=posixGroup)(memberUid=))"},
      {QueryGroupWildcardFilter, "", "(&(objectClass=posixGroup)(cn=**))"},
      {QueryGroupMembersFilter, "", "(&(objectClass=posixGroup)(cn=))"},
      {QueryMemberInfoFilter, "", "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(cn=))"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.builder(c.in), c.want) << c.in;
}

TEST(FilterTest, EscapedTextGrowsByTwoBytesPerEscapedByte) {
  std::string every_byte;
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  // NUL, ( ) * \ and the 128 bytes from 0x80 are escaped.
  EXPECT_EQ(EscapeFilterValue(every_byte).size(), 256u + 2u * (5u + 128u));
}

// The shared account search: one escaped equality term per name inside the same AND.
TEST(FilterTest, BatchFilterJoinsEscapedTermsInOneOr) {
  struct Case {
    std::vector<std::string_view> in;
    std::string_view want;
  };
  // A single name is still wrapped in the OR, and terms keep the order of the input. An empty list
  // gives (|), an OR without terms, which matches nothing by the LDAP standard.
  const Case kCases[] = {
      {{"bob"}, "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(|(cn=bob)))"},
      {{"bob", "a*b", "x)(cn=*", "j\xc3\xbc", ""},
       "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(|(cn=bob)(cn=a\\2ab)"
       "(cn=x\\29\\28cn=\\2a)(cn=j\\c3\\bc)(cn=)))"},
      {{}, "(&(objectClass=posixAccount)(objectClass=inetOrgPerson)(|))"},
  };
  for (const auto& c : kCases) EXPECT_EQ(QueryMemberInfoBatchFilter(c.in), c.want) << c.want;
}

}  // namespace
