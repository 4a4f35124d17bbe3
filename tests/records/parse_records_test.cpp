// Tests how directory entries fill BasicLDAPAttributes, Group and User records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records.hpp"

namespace {

using Texts = std::vector<std::string>;

// Feeds hand-built directory entries to the parse methods and compares the filled fields, so no
// server is needed. ParseGroup and ParseUser also fill the common attributes, which lets their
// tests check inherited and own fields after one call. Several tests start from records that
// already hold values, because parsing updates a record in place: depending on the field, a value
// is appended, replaced or kept. This helper builds the expected time stamps, with whole seconds
// unless a fraction is given.
TimeValue UTC(std::int64_t unix_seconds, std::int32_t nanoseconds = 0) {
  return TimeValue{unix_seconds, nanoseconds, TimeZoneKind::UTC};
}

// The object classes are given out of order, so the expected list shows that they come out sorted.
// The fraction ".5" must arrive as 500000000 nanoseconds.
TEST(ParseBasicLDAPAttributesTest, FillsEveryFieldFromAFullEntry) {
  const DirectoryEntry entry{"cn=adm,ou=groups,dc=example,dc=org",
                             {{"objectClass", {"posixGroup", "top", "groupOfNames"}},
                              {"createTimestamp", {"20240102030405.5Z"}},
                              {"modifyTimestamp", {"20240229123000Z"}},
                              {"cn", {"adm"}}}};
  BasicLDAPAttributes basic;
  ASSERT_TRUE(basic.ParseBasicLDAPAttributes(entry).has_value());
  EXPECT_EQ(basic.ObjectClass, (Texts{"groupOfNames", "posixGroup", "top"}));
  EXPECT_EQ(basic.CreateTimestamp, UTC(1704164645, 500000000));
  EXPECT_EQ(basic.ModifyTimestamp, UTC(1709209800));
  EXPECT_EQ(basic.DN, "cn=adm,ou=groups,dc=example,dc=org");
  EXPECT_EQ(basic.CN, "adm");
}

// An entry without DN or attributes is no error: parsing succeeds and a fresh record stays as it
// was constructed.
TEST(ParseBasicLDAPAttributesTest, EmptyEntryLeavesEverythingEmpty) {
  BasicLDAPAttributes basic;
  ASSERT_TRUE(basic.ParseBasicLDAPAttributes(DirectoryEntry{}).has_value());
  EXPECT_TRUE(basic.ObjectClass.empty());
  EXPECT_FALSE(basic.CreateTimestamp.has_value());
  EXPECT_FALSE(basic.ModifyTimestamp.has_value());
  EXPECT_EQ(basic.DN, "");
  EXPECT_EQ(basic.CN, "");
}

// Each entry differs from a good one in the spelling of a name, which the server may choose,
// or in one way that must leave CN or a time stamp unset.
TEST(ParseBasicLDAPAttributesTest, TakesOnlyTheFirstValueOfTheAttributeInAnyCase) {
  struct Case {
    std::string what;
    std::vector<DirectoryAttribute> attributes;
    std::string want_cn;
    // Tells only whether a stamp was set; exact instants are compared in the tests of full
    // entries.
    bool want_modify;
  };
  // A lookup settles on the first attribute whose type matches, then on that attribute's first
  // value, and never moves on to a later candidate. So {"", "staff"} leaves CN empty, and a bad
  // first time stamp is not rescued by a good second one.
  const Case kCases[] = {
      {"upper-case CN is cn", {{"CN", {"adm"}}}, "adm", false},
      {"lower-case modifytimestamp is modifyTimestamp",
       {{"modifytimestamp", {"20240229123000Z"}}}, "", true},
      {"the schema's spelling modifyTimeStamp is modifyTimestamp",
       {{"modifyTimeStamp", {"20240229123000Z"}}}, "", true},
      {"a description with options is not the attribute", {{"cn;lang-de", {"adm"}}}, "", false},
      {"a longer type is another attribute", {{"cnx", {"adm"}}, {"c", {"adm"}}}, "", false},
      {"the first attribute in any case counts",
       {{"Cn", {"first"}}, {"cn", {"second"}}}, "first", false},
      {"only the first value counts", {{"cn", {"", "staff"}}}, "", false},
      {"attribute without values", {{"cn", {}}, {"modifyTimestamp", {}}}, "", false},
      {"only the first attribute of a name counts",
       {{"cn", {"first"}}, {"cn", {"second"}}}, "first", false},
      {"an empty first attribute hides a later one", {{"cn", {}}, {"cn", {"second"}}}, "", false},
      {"unparsable time stamp", {{"modifyTimestamp", {"20230229123000Z"}}}, "", false},
      {"time stamp with offset", {{"modifyTimestamp", {"20240102030405+0100"}}}, "", false},
      {"a later good time stamp value is ignored",
       {{"modifyTimestamp", {"bad", "20240229123000Z"}}}, "", false},
      {"good time stamp", {{"modifyTimestamp", {"20240229123000Z"}}}, "", true},
  };
  for (const auto& c : kCases) {
    BasicLDAPAttributes basic;
    // Success is required for the malformed stamps too: an unreadable time leaves its field unset
    // but does not fail the parse.
    ASSERT_TRUE(basic.ParseBasicLDAPAttributes(DirectoryEntry{"dn", c.attributes}).has_value());
    EXPECT_EQ(basic.CN, c.want_cn) << c.what;
    EXPECT_EQ(basic.ModifyTimestamp.has_value(), c.want_modify) << c.what;
    // No case supplies createTimestamp, so a value here would mean that the modification time had
    // reached the wrong field.
    EXPECT_FALSE(basic.CreateTimestamp.has_value()) << c.what;
  }
}

TEST(ParseBasicLDAPAttributesTest, OverwritesOnlyWhatTheEntrySupplies) {
  BasicLDAPAttributes basic;
  // Every field starts with a recognisable old value, so that the checks below can tell keeping
  // from overwriting.
  basic.ObjectClass = {"zzz"};
  basic.CreateTimestamp = UTC(1);
  basic.ModifyTimestamp = UTC(2);
  basic.DN = "old dn";
  basic.CN = "old cn";
  // Mixes the outcomes in one entry: an unreadable creation time and an empty cn must leave the
  // old values, while the readable modification time, three seconds after the epoch, must replace
  // UTC(2).
  const DirectoryEntry entry{"", {{"objectClass", {"top", "account"}},
                                  {"createTimestamp", {"not a time"}},
                                  {"modifyTimestamp", {"19700101000003Z"}},
                                  {"cn", {""}}}};
  ASSERT_TRUE(basic.ParseBasicLDAPAttributes(entry).has_value());
  // Only the new values are sorted among themselves. Sorting the whole list would move "zzz" to
  // the end, so parsing into a record that already has classes does not give a sorted list.
  EXPECT_EQ(basic.ObjectClass, (Texts{"zzz", "account", "top"}));  // sorted, then appended
  EXPECT_EQ(basic.CreateTimestamp, UTC(1));
  EXPECT_EQ(basic.ModifyTimestamp, UTC(3));
  EXPECT_EQ(basic.DN, "");  // the DN is always taken, even when empty
  EXPECT_EQ(basic.CN, "old cn");
}

// Byte order puts upper case before lower case, so "Zeta" precedes "adm", and a name precedes its
// own extensions, as "adm" does "adm-x". Repeated names are kept: b, b, a becomes a, b, b.
TEST(ParseGroupTest, SortsMemberNamesByUnsignedBytes) {
  struct Case {
    TextList values;
    TextList want;
  };
  const Case kCases[] = {
      {{"bob", "Alice", "alice"}, {"Alice", "alice", "bob"}},
      {{"adm-x", "adm", "Zeta", "alpha"}, {"Zeta", "adm", "adm-x", "alpha"}},
      // Bytes from 0x80 up sort after ASCII, although char is signed here.
      {{"\xc3\xa9mile", "zoe", "\x7f", "\x80", "a"}, {"a", "zoe", "\x7f", "\x80", "\xc3\xa9mile"}},
      {{"b", "b", "a"}, {"a", "b", "b"}},
  };
  for (const auto& c : kCases) {
    Group group;
    ASSERT_TRUE(group.ParseGroup(DirectoryEntry{"dn", {{"memberUid", c.values}}}).has_value());
    EXPECT_EQ(group.MemberUIDs, c.want) << ::testing::PrintToString(c.values);
  }
}

TEST(ParseGroupTest, FillsDescriptionAndKeepsFieldsTheEntryLacks) {
  Group group;
  // The description has two values and only "Admins" may be taken, whereas all values of memberUid
  // are used.
  ASSERT_TRUE(group
                  .ParseGroup(DirectoryEntry{"cn=adm", {{"cn", {"adm"}},
                                                        {"description", {"Admins", "other"}},
                                                        {"memberUid", {"root"}}}})
                  .has_value());
  EXPECT_EQ(group.CN, "adm");
  EXPECT_EQ(group.DN, "cn=adm");
  EXPECT_EQ(group.Description, "Admins");
  EXPECT_EQ(group.MemberUIDs, (TextList{"root"}));

  // An empty description and an absent memberUid must both leave a new group's fields empty.
  Group bare;
  ASSERT_TRUE(bare.ParseGroup(DirectoryEntry{"cn=x", {{"description", {""}}}}).has_value());
  EXPECT_EQ(bare.Description, "");
  EXPECT_TRUE(bare.MemberUIDs.empty());

  // Without memberUid values the held names stay, but are sorted again.
  Group held;
  held.Description = "kept";
  held.MemberUIDs = {"b", "a"};
  // Passing memberUid with an empty value list shows that an attribute being present is not enough
  // to clear the held names.
  ASSERT_TRUE(held.ParseGroup(DirectoryEntry{"cn=y", {{"memberUid", {}}}}).has_value());
  EXPECT_EQ(held.Description, "kept");
  EXPECT_EQ(held.MemberUIDs, (TextList{"a", "b"}));

  // With values they replace the held names.
  ASSERT_TRUE(held.ParseGroup(DirectoryEntry{"cn=y", {{"memberUid", {"c"}}}}).has_value());
  // Unlike ObjectClass, which grows with each parse, the member list holds just the names of the
  // latest entry that had some.
  EXPECT_EQ(held.MemberUIDs, (TextList{"c"}));
}

// Attribute types ignore case: a server may answer in its schema's spelling, whatever the
// request said. Descriptions with options stay apart from the plain attribute.
TEST(ParseGroupTest, ReadsEveryAttributeInTheServersSpelling) {
  Group group;
  // The ranged attribute stands before the plain one on purpose: if options were ignored, "zed"
  // would be found first and show up among the members.
  const DirectoryEntry group_entry{"cn=adm",
                                   {{"OBJECTCLASS", {"top", "posixGroup"}},
                                    {"createTimeStamp", {"20240102030405Z"}},
                                    {"modifyTimeStamp", {"20240229123000Z"}},
                                    {"CN", {"adm"}},
                                    {"Description", {"Admins"}},
                                    {"memberUid;range=0-*", {"zed"}},
                                    {"MemberUID", {"bob", "alice"}}}};
  ASSERT_TRUE(group.ParseGroup(group_entry).has_value());
  EXPECT_EQ(group.ObjectClass, (Texts{"posixGroup", "top"}));
  EXPECT_EQ(group.CreateTimestamp, UTC(1704164645));
  EXPECT_EQ(group.ModifyTimestamp, UTC(1709209800));
  EXPECT_EQ(group.CN, "adm");
  EXPECT_EQ(group.Description, "Admins");
  EXPECT_EQ(group.MemberUIDs, (TextList{"alice", "bob"}));

  User user;
  // The same trap for users: "mail;x-old" comes first, yet the address must be taken from "MAIL".
  const DirectoryEntry user_entry{
      "uid=jdoe", {{"DISPLAYNAME", {"Jane Doe"}}, {"ZelkEPPN", {"jdoe@example.org"}},
                   {"mail;x-old", {"old@example.org"}}, {"MAIL", {"jane@example.org"}}}};
  ASSERT_TRUE(user.ParseUser(user_entry).has_value());
  EXPECT_EQ(user.DisplayName, "Jane Doe");
  EXPECT_EQ(user.ZelkEppn, "jdoe@example.org");
  EXPECT_EQ(user.EMail, "jane@example.org");
}

// Covers the inherited fields together with the user's own, and of the two mail values only the
// first is kept.
TEST(ParseUserTest, FillsAccountFieldsIncludingThePrincipalName) {
  User user;
  const DirectoryEntry entry{"uid=jdoe,ou=people",
                             {{"objectClass", {"posixAccount", "inetOrgPerson"}},
                              {"cn", {"jdoe"}},
                              {"displayName", {"Jane Doe"}},
                              {"zelkEppn", {"jdoe@example.org"}},
                              {"mail", {"jane@example.org", "j@example.org"}}}};
  ASSERT_TRUE(user.ParseUser(entry).has_value());
  EXPECT_EQ(user.ObjectClass, (Texts{"inetOrgPerson", "posixAccount"}));
  EXPECT_EQ(user.DN, "uid=jdoe,ou=people");
  EXPECT_EQ(user.CN, "jdoe");
  EXPECT_EQ(user.DisplayName, "Jane Doe");
  EXPECT_EQ(user.ZelkEppn, "jdoe@example.org");
  EXPECT_EQ(user.EMail, "jane@example.org");
}

TEST(ParseUserTest, EmptyValuesLeaveHeldTextsAlone) {
  User user;
  user.DisplayName = "held name";
  user.ZelkEppn = "held eppn";
  user.EMail = "held mail";
  // Tries both ways of having nothing to offer, an empty string and an empty value list; neither
  // may erase a text the record already holds.
  const DirectoryEntry entry{"dn", {{"displayName", {""}}, {"mail", {}}, {"zelkEppn", {""}}}};
  ASSERT_TRUE(user.ParseUser(entry).has_value());
  EXPECT_EQ(user.DisplayName, "held name");
  EXPECT_EQ(user.ZelkEppn, "held eppn");
  EXPECT_EQ(user.EMail, "held mail");
}

}  // namespace
