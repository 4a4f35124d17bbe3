// Tests the case-insensitive matching of attribute descriptions.
#include <gtest/gtest.h>

#include <string_view>

#include "records/attribute_description.hpp"

namespace {

TEST(AttributeDescriptionTest, TypesMatchIgnoringASCIICaseOnly) {
  struct Case {
    std::string_view description;
    std::string_view type;
    bool want;
  };
  constexpr Case kCases[] = {
      {"cn", "cn", true},
      {"CN", "cn", true},
      {"modifyTimeStamp", "modifyTimestamp", true},
      {"MEMBERUID", "memberUid", true},
      {"cn;lang-de", "cn", false},
      {"memberUid;range=0-1499", "memberUid", false},
      {"cn;", "cn", false},
      {"cnx", "cn", false},
      {"c", "cn", false},
      {"", "cn", false},
      // Only ASCII letters fold: @ and ` sit next to A..Z and a..z, and non-ASCII bytes stay.
      {"@n", "`n", false},
      {"c\xc3\x91", "c\xc3\xb1", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsAttribute(c.description, c.type), c.want) << c.description << " vs " << c.type;
  }
}

TEST(AttributeDescriptionTest, TypeIsTheTextBeforeTheFirstOption) {
  EXPECT_EQ(AttributeType("cn;lang-de;x-y"), "cn");
  EXPECT_EQ(AttributeType("memberUid;range=0-*"), "memberUid");
  EXPECT_EQ(AttributeType("cn"), "cn");
  EXPECT_EQ(AttributeType(";x"), "");
}

}  // namespace
