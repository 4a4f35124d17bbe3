// Tests the list of texts held in one block: reading, appending, comparing and sorting.
#include "records/text_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> TextsOf(const TextList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

TEST(TextListTest, KeepsEveryTextWithItsBoundsIncludingEmptyOnes) {
  TextList list{"", "alice", "", "b\0c"};
  list.push_back(std::string_view("nul\0byte", 8));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list.front(), "");
  EXPECT_EQ(list[1], "alice");
  EXPECT_EQ(list[2], "");
  EXPECT_EQ(list[3], "b");  // the initializer's literal ends at its NUL
  EXPECT_EQ(list[4], std::string_view("nul\0byte", 8));
  EXPECT_EQ(list.end() - list.begin(), 5);

  TextList more{"x"};
  more.Append(list);
  EXPECT_EQ(TextsOf(more), (std::vector<std::string>{"x", "", "alice", "", "b",
                                                   std::string("nul\0byte", 8)}));
  more.clear();
  EXPECT_TRUE(more.empty());
  EXPECT_EQ(more, TextList{});
}

TEST(TextListTest, EqualityComparesTextsNotJustTheirBytes) {
  EXPECT_EQ((TextList{"ab", "c"}), (TextList{"ab", "c"}));
  EXPECT_NE((TextList{"ab", "c"}), (TextList{"a", "bc"}));
  EXPECT_NE((TextList{"a"}), (TextList{"a", ""}));
  // No bytes at all: the count of texts alone tells these apart.
  EXPECT_NE(TextList{}, (TextList{""}));
  EXPECT_NE((TextList{""}), (TextList{"", ""}));
  TextList one_empty;
  one_empty.push_back("");
  EXPECT_EQ(one_empty, (TextList{""}));
}

TEST(TextListTest, AListMovedFromIsEmptyAndGrowsAgain) {
  for (const TextList& start : {TextList{"alone"}, TextList{"a", "b", "c"}, TextList{""}}) {
    TextList from = start;
    TextList to = std::move(from);
    EXPECT_EQ(to, start);
    EXPECT_TRUE(from.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is tested
    from.push_back("again");
    EXPECT_EQ(from, (TextList{"again"}));
    TextList assigned{"old", "texts"};
    assigned = std::move(to);
    EXPECT_EQ(assigned, start);
    EXPECT_TRUE(to.empty());  // NOLINT(bugprone-use-after-move)
  }
}

TEST(TextListTest, SortsByUnsignedBytesAndKeepsTheTexts) {
  struct Case {
    TextList in;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {{"bob", "Alice", "alice"}, {"Alice", "alice", "bob"}},
      {{"adm-x", "adm", "", "Zeta"}, {"", "Zeta", "adm", "adm-x"}},
      {{"\xc3\xa9mile", "\x80", "\x7f", "a"}, {"a", "\x7f", "\x80", "\xc3\xa9mile"}},
      {{"a", "b", "b"}, {"a", "b", "b"}},  // already in order
      {{}, {}},
  };
  for (const auto& c : kCases) {
    TextList list = c.in;
    list.Sort();
    EXPECT_EQ(TextsOf(list), c.want);
    list.push_back("z");  // the sorted list still grows as any other
    EXPECT_EQ(list[list.size() - 1], "z");
  }
}

}  // namespace
