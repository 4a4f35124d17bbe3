// Tests which names of a shared account search an entry is attributed to, and which stay
// uncertain because the server's matching could differ from byte equality.
#include "directory/name_match.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Plain names here are non-empty printable ASCII with no space at either end and no two in a row.
// Characters special to search filters, such as * and (, do not stop a name from being plain.
TEST(NameMatchTest, PlainNames) {
  struct Case {
    std::string_view text;
    bool plain;
  };
  // A hex escape takes in all hex digits after it, so the letter following one must lie outside
  // a-f, as the r after \xbc does.
  const Case kCases[] = {
      {"alice", true},        {"Alice Adams", true}, {"a*b(c)\\d~", true},
      {"", false},            {" lead", false},      {"trail ", false},
      {"two  spaces", false}, {"j\xc3\xbcrgen", false}, {"tab\there", false},
      {"del\x7f", false},     {"\xff", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsPlainName(c.text), c.plain) << c.text;
}

// Every entry gets the same DN, so the tests can tell entries apart only by their position in the
// answer.
DirectoryEntry Entry(std::vector<DirectoryAttribute> attributes) {
  return DirectoryEntry{"uid=x", std::move(attributes)};
}

// The attributes the searches of these tests asked for.
const std::vector<std::string> kAsked = {"objectClass", "cn", "mail", "uid", "cnx"};

constexpr std::size_t kNone = BatchAttribution::kNoEntry;
constexpr std::size_t kUncertain = BatchAttribution::kUncertain;

TEST(NameMatchTest, AttributesOnlyWhatIsCertain) {
  struct Case {
    std::string what;
    std::vector<std::string_view> names;
    std::vector<DirectoryEntry> entries;
    // One element per name, in the order of names: the position in entries of the entry found for
    // it, or kNone or kUncertain.
    std::vector<std::size_t> want;
    bool unexplained = false;
  };
  // In the first row ann is held by entry 1 and ben by entry 0, and cid by neither, giving {1, 0,
  // kNone}. In the row with \xc3\xa1nn, cid stays uncertain although entry 1 holds it exactly,
  // because entry 0 might match it too; ann keeps 0, since that same entry holds it.
  const Case kCases[] = {
      {"one entry per name, one name without",
       {"ann", "ben", "cid"},
       {Entry({{"cn", {"ben"}}}), Entry({{"objectClass", {"ann"}}, {"cn", {"ann"}}})},
       {1, 0, kNone}},
      {"cn type in any case and with options",
       {"ann", "Ann Deutsch", "ben"},
       {Entry({{"CN", {"ann"}}, {"cn;lang-de", {"Ann Deutsch"}}}), Entry({{"Cn;x-o", {"ben"}}})},
       {0, 0, 1}},
      {"another attribute with the name's text does not count",
       {"ann", "ben"},
       {Entry({{"cn", {"ann"}}, {"uid", {"ben"}}, {"cnx", {"ben"}}})},
       {0, kNone}},
      {"a value equal but for case leaves that name uncertain",
       {"Ann", "ann", "ben"},
       {Entry({{"cn", {"Ann"}}})},
       {0, kUncertain, kNone}},
      {"two entries count for one name",
       {"pair", "ben"},
       {Entry({{"cn", {"pair"}}}), Entry({{"cn", {"ben"}}}), Entry({{"cn", {"pair"}}})},
       {kUncertain, 1}},
      {"one entry listing a value twice counts once",
       {"ann"},
       {Entry({{"cn", {"ann", "ann"}}, {"cn;lang-de", {"ann"}}})},
       {0}},
      {"a value that is not plain leaves every other name uncertain",
       {"ann", "ben", "cid"},
       {Entry({{"cn", {"ann"}}, {"cn;lang-fr", {"\xc3\xa1nn"}}}), Entry({{"cn", {"cid"}}})},
       {0, kUncertain, kUncertain}},
      {"two spaces in a value",
       {"ann", "Ann Example"},
       {Entry({{"cn", {"ann", "Ann  Example"}}})},
       {0, kUncertain}},
      {"the uncertainty stays when a later entry counts for the name",
       {"ann", "ben"},
       {Entry({{"cn", {"ann", " ben"}}}), Entry({{"cn", {"ben"}}})},
       {0, kUncertain}},
      {"asked-for types in any case and with options",
       {"ann", "ben"},
       {Entry({{"objectclass", {"top"}}, {"cn", {"ann"}}, {"MAIL;lang-de", {"ben"}}})},
       {0, kNone}},
  };
  for (const auto& c : kCases) {
    const BatchAttribution got = AttributeBatch(c.names, c.entries, kAsked);
    // Holds for every row because each entry has a cn value byte-equal to one of the names and
    // only types from kAsked.
    EXPECT_FALSE(got.unexplained_entry) << c.what;
    EXPECT_EQ(got.entry_of_name, c.want) << c.what;
  }
}

TEST(NameMatchTest, AnEntryCountingForNoNameIsUnexplained) {
  const std::vector<std::string_view> names = {"ann", "ben"};
  // A single unexplained entry is enough: in the first row ann explains entry 0, but BEN equals no
  // name byte for byte. In the last row both entries match a name, so the flag comes from cn-x
  // alone: options start with a semicolon, so cn-x is a type of its own.
  const std::vector<std::vector<DirectoryEntry>> kAnswers = {
      {Entry({{"cn", {"ann"}}}), Entry({{"cn", {"BEN"}}})},
      {Entry({{"cn", {"ben "}}})},
      {Entry({{"uid", {"ann"}}})},
      {Entry({{"commonName", {"ann"}}})},
      // Types not asked for: a subtype of cn the server matched, or any other.
      {Entry({{"cn", {"ann"}}, {"zelkAltName", {"ben"}}})},
      {Entry({{"cn", {"ann"}}}), Entry({{"cn", {"ben"}}, {"displayName;lang-de", {"Ben"}}})},
      {Entry({{"cn", {"ann"}}, {"cn-x", {"x"}}}), Entry({{"cn", {"ben"}}})},
  };
  for (const auto& entries : kAnswers) {
    // The message indexes without checks, so the last entry of each row needs a first attribute
    // with a value.
    EXPECT_TRUE(AttributeBatch(names, entries, kAsked).unexplained_entry)
        << entries.back().attributes[0].values[0];
  }
}

}  // namespace
