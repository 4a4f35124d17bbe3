// Tests the aligned table: physical rows, widths with the gap, filling, separator and headings.
#include "report/aligned_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/padding.hpp"

namespace {

// A heading formatter that brackets each cell, so its lines can be told from plain ones.
std::string MarkingFormatter(std::string_view format, const std::vector<std::string>& cells) {
  std::vector<std::string> marked;
  for (const std::string& cell : cells) marked.push_back("[" + cell + "]");
  return FillFormat(format, marked);
}

TEST(AlignedTableTest, FillsEveryColumnToTheWidestCellPlusTheGap) {
  AlignedTable table({"A", "Bee"});
  table.SetGap(3);
  table.AddRow({"long cell", "x"});
  table.AddRow({"", "y%sz"});
  EXPECT_EQ(table.Text(), "A" + Spaces(11) + "Bee    \n" +
                              "long cell   x      \n" +
                              Spaces(12) + "y%sz   \n");
}

TEST(AlignedTableTest, SplitsMultiLineValuesIntoPhysicalRows) {
  AlignedTable table({"One", "Two", "Three"});
  table.SetGap(1);
  table.AddRow({"a", "b1\nb2\nb3", "c1\nc2"});
  table.AddRow({"only", "two", "values", "ignored"});
  table.AddRow({"short"});
  EXPECT_EQ(table.Text(),
            "One   Two Three  \n"
            "a     b1  c1     \n"
            "      b2  c2     \n"
            "      b3         \n"
            "only  two values \n"
            "short            \n");
}

TEST(AlignedTableTest, CountsCodePointsByDefault) {
  AlignedTable table({"X", "Y"});
  table.SetGap(3);
  table.AddRow({"\xe6\xbc\xa2\xe5\xad\x97", "z"});  // two wide characters, two code points
  EXPECT_EQ(table.Text(), "X    Y   \n\xe6\xbc\xa2\xe5\xad\x97   z   \n");
}

TEST(AlignedTableTest, SeparatorRunIsAsWideAsTheHeading) {
  AlignedTable table({"Name", "Value"});
  table.SetGap(2);
  table.SetSeparator("=");
  table.AddRow({"a much longer name", "v"});
  EXPECT_EQ(table.Text(), "Name" + Spaces(16) + "Value  \n" +
                              "====" + Spaces(16) + "=====  \n" +
                              "a much longer name  v" + Spaces(6) + "\n");
}

TEST(AlignedTableTest, WideSeparatorRepeatsHalfAsOften) {
  AlignedTable table({"Name", "Value"});
  table.SetGap(1);
  table.SetWidthFunction([](std::string_view text) { return text == "##" ? 2u : text.size(); });
  table.SetSeparator("##");
  EXPECT_EQ(table.Text(), "Name Value \n#### ####  \n");
}

TEST(AlignedTableTest, HeadingFormatterBuildsHeadingAndSeparatorButNotRows) {
  AlignedTable table({"H1", "H2"});
  table.SetGap(1);
  table.SetSeparator("-");
  table.SetHeadingFormatter(MarkingFormatter);
  table.AddRow({"r", "s"});
  EXPECT_EQ(table.Text(), "[H1 ][H2 ]\n[-- ][-- ]\nr  s  \n");
}

// Cells that repeat are stored once per column and recalled when the table is written; a text
// pushed out by newer ones, or too long to be kept, must still print as it was added, with
// its own width.
TEST(AlignedTableTest, RepeatedCellsPrintAsAdded) {
  const std::string long_cell(70, 'L');
  AlignedTable table({"K", "V"});
  table.SetGap(1);
  table.SetWidthFunction([](std::string_view text) { return text == "wide" ? 8u : text.size(); });
  const std::vector<std::vector<std::string>> kRows = {
      {"a", "wide"}, {"bb", long_cell}, {"a", "wide"}, {"ccc", long_cell}, {"dd", ""},
      {"e", "x\ny"}, {"f", "wide"}, {"a", ""}, {"bb", "wide"},
  };
  for (const auto& row : kRows) table.AddRow(row);
  EXPECT_EQ(table.Text(), "K   V" + Spaces(70) + "\n" +
                              "a   wide" + Spaces(63) + "\n" +
                              "bb  " + long_cell + " \n" +
                              "a   wide" + Spaces(63) + "\n" +
                              "ccc " + long_cell + " \n" +
                              "dd  " + Spaces(71) + "\n" +
                              "e   x" + Spaces(70) + "\n" +
                              "    y" + Spaces(70) + "\n" +
                              "f   wide" + Spaces(63) + "\n" +
                              "a   " + Spaces(71) + "\n" +
                              "bb  wide" + Spaces(63) + "\n");
}

TEST(AlignedTableTest, TablesOfOneSetUpKeepTheirOwnRowsAndWidths) {
  AlignedTable set_up({"K", "V"});
  set_up.SetGap(1);
  set_up.SetSeparator("-");
  set_up.SetHeadingFormatter(MarkingFormatter);
  // Widths a, b, a again: the second table's heading lines must not stand for the third's.
  AlignedTable first = set_up.SameColumns();
  first.AddRow({"a", "b"});
  AlignedTable second = set_up.SameColumns();
  second.AddRow({"wide", "b"});
  AlignedTable third = set_up.SameColumns();
  third.AddRow({"c", "d"});
  EXPECT_EQ(first.Text(), "[K ][V ]\n[- ][- ]\na b \n");
  EXPECT_EQ(second.Text(), "[K    ][V ]\n[-    ][- ]\nwide b \n");
  EXPECT_EQ(third.Text(), "[K ][V ]\n[- ][- ]\nc d \n");
  EXPECT_EQ(set_up.Text(), "[K ][V ]\n[- ][- ]\n");
  // A setting changed after a table was taken is the set-up's own.
  set_up.SetGap(2);
  EXPECT_EQ(first.Text(), "[K ][V ]\n[- ][- ]\na b \n");
  EXPECT_EQ(set_up.Text(), "[K  ][V  ]\n[-  ][-  ]\n");
}

TEST(AlignedTableTest, FillFormatInsertsValuesVerbatim) {
  EXPECT_EQ(FillFormat("%s|%s\n", {"a%s", "b"}), "a%s|b\n");
  EXPECT_EQ(FillFormat("%s%s\n", {"only"}), "only%s\n");
}

}  // namespace
