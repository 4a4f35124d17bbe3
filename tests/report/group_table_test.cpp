// Tests the group list table byte for byte: limits, cuts, multi-line cells, hook and escapes.
#include "report/group_table.hpp"

#include <gtest/gtest.h>

#include "report/fixed_clock.hpp"
#include "report/padding.hpp"
#include "report/string_replacer.hpp"
#include "support/scoped_time_zone.hpp"

namespace {

// Compares whole group tables with their expected bytes. Each test builds groups with MakeGroup
// and passes them to the fixture's Text, which renders them with a fixed clock, time zone, width
// and colour depth. Expected column widths are the widest cell plus a gap of three, counted in
// code points.
constexpr TimeValue kEarlier{1740817620, 0, TimeZoneKind::UTC};  // three minutes before
// These are 42 characters, so the column is 45 wide with its gap; hence the 28 spaces after the
// 17-character heading in the tests below.
constexpr std::string_view kEarlierText = "   3 minutes ago (2025-03-01 08:27:00 UTC)";

Group MakeGroup(std::string cn, std::string description,
                std::optional<TimeValue> modified = kEarlier) {
  Group group;
  group.CN = std::move(cn);
  group.Description = std::move(description);
  group.ModifyTimestamp = modified;
  return group;
}

class GroupTableTest : public ::testing::Test {
 protected:
  std::string Text(const std::vector<Group>& groups, int term_width = 160,
                   ColorDepth depth = ColorDepth::None) {
    // Both settings come from functions with fixed answers, so the expected bytes do not depend on
    // the terminal that runs the tests.
    Renderer renderer([depth] { return depth; }, [] { return true; });
    return GroupsTableText(groups, ReportTools{renderer, clock_, term_width});
  }
  // StringReplacer is shared by all tests in the program. Resetting it here also works after a
  // failed assertion; otherwise a replaced hook would leak into later tests.
  void TearDown() override { StringReplacer = NOPStringReplacer; }

  // The expected times are spelled in UTC, and the description limit depends on the length of a
  // time text in this zone.
  testsupport::ScopedTimeZone utc_{"UTC"};
  FixedClock clock_{kReportTestNow};
};

TEST_F(GroupTableTest, EmptyListPrintsOnlyTheHeadingLine) {
  EXPECT_EQ(Text({}), "Group   Description   Last Modification   \n");
  EXPECT_EQ(Text({}, 160, ColorDepth::ANSI16),
            "\x1b[1;97mGroup   \x1b[0m\x1b[1;97mDescription   \x1b[0m"
            "\x1b[1;97mLast Modification   \x1b[0m\n");
}

TEST_F(GroupTableTest, AlignsColumnsByCodePoints) {
  const std::string text = Text({MakeGroup("adm", "Administrators"),
                                 MakeGroup("\xe6\xbc\xa2\xe5\xad\x97", "\xe6\x97\xa5\xe6\x9c\xac",
                                           std::nullopt)});
  // The second name is six bytes but two code points, so it gets six spaces to fill a column of 5
  // + 3.
  EXPECT_EQ(text, "Group   Description      Last Modification" + Spaces(28) + "\n" +
                      "adm     Administrators   " + std::string(kEarlierText) + "   \n" +
                      "\xe6\xbc\xa2\xe5\xad\x97" + Spaces(6) + "\xe6\x97\xa5\xe6\x9c\xac" +
                      Spaces(15) +
                      "\xe2\x88\x85" + Spaces(44) + "\n");
}

TEST_F(GroupTableTest, CutsLongDescriptionsAtTheLimit) {
  // The zero time text is 43 bytes in UTC, so the limit is width - longest name - 53, at least 11.
  const std::string name20(20, 'n');
  const std::string name30(30, 'n');
  struct Case {
    std::string name;
    int term_width;
    std::string description;
    std::string want;
  };
  // For the 20-byte name the limit is 160 - 20 - 53 = 87: 88 bytes become 86 plus the ellipsis.
  // For the 30-byte name 80 - 30 - 53 is negative, so 11 applies. The limit counts bytes:
  // "abcdefghi" with two wide characters is only 11 code points but 15 bytes, and is cut. After
  // "abcdefg" one such character fills the ten bytes exactly and stays.
  const Case kCases[] = {
      {name20, 160, std::string(87, 'd'), std::string(87, 'd')},
      {name20, 160, std::string(88, 'd'), std::string(86, 'd') + "\xe2\x80\xa6"},
      {name30, 80, std::string(11, 'd'), std::string(11, 'd')},
      {name30, 80, std::string(12, 'd'), std::string(10, 'd') + "\xe2\x80\xa6"},
      {name30, 0, std::string(12, 'd'), std::string(10, 'd') + "\xe2\x80\xa6"},
      // The tenth byte falls inside a three-byte character: it is dropped whole.
      {name30, 80, "abcdefghi\xe6\xbc\xa2\xe5\xad\x97", "abcdefghi\xe2\x80\xa6"},
      {name30, 80, "abcdefgh\xe6\xbc\xa2\xe5\xad\x97", "abcdefgh\xe2\x80\xa6"},
      {name30, 80, "abcdefg\xe6\xbc\xa2\xe5\xad\x97", "abcdefg\xe6\xbc\xa2\xe2\x80\xa6"},
  };
  for (const Case& c : kCases) {
    const std::string text = Text({MakeGroup(c.name, c.description, std::nullopt)}, c.term_width);
    const std::size_t row = text.find('\n') + 1;
    // The names are ASCII and longer than the heading "Group", so their size plus the gap is where
    // the description starts.
    const std::size_t start = row + c.name.size() + 3;
    EXPECT_EQ(text.substr(start, c.want.size()), c.want) << c.description;
    // The gap right behind the text proves that nothing of the description follows the cut.
    EXPECT_EQ(text.substr(start + c.want.size(), 3), "   ") << c.description;
  }
}

TEST_F(GroupTableTest, MultiLineDescriptionGivesEmptyNeighbourCells) {
  EXPECT_EQ(Text({MakeGroup("g", "first line\nsecond")}),
            "Group   Description   Last Modification" + Spaces(28) + "\n" +
                "g       first line    " + std::string(kEarlierText) + "   \n" +
                Spaces(8) + "second" + Spaces(8) + Spaces(45) + "\n");
}

TEST_F(GroupTableTest, EmptyStringIndicatorReplacesOnlyTheDescription) {
  StringReplacer = [](std::string_view text) {
    return text.empty() ? std::string("(none)") : std::string(text);
  };
  // The name is empty as well, yet its cell stays eight blanks.
  EXPECT_EQ(Text({MakeGroup("", "", std::nullopt)}),
            "Group   Description   Last Modification   \n" + Spaces(8) + "(none)" + Spaces(8) +
                "\xe2\x88\x85" + Spaces(19) + "\n");
}

TEST_F(GroupTableTest, ControlCharactersFromTheDirectoryAreShownEscaped) {
  // Widths are taken after escaping: ESC grows to four visible characters, making the name 11 wide
  // and its column 14. Written raw, the name would clear the screen.
  EXPECT_EQ(Text({MakeGroup("ev\x1b[2Jil", "title\x1b]0;owned\x07\r", std::nullopt)}),
            "Group         Description                 Last Modification   \n"
            "ev\\x1b[2Jil   title\\x1b]0;owned\\x07\\x0d   \xe2\x88\x85" + Spaces(19) + "\n");
}

TEST_F(GroupTableTest, ColouredHeadingsCarryTheirFillingSpacesAndRowsStayPlain) {
  // The reset code comes after the filling spaces, and the colour codes add nothing to the column
  // widths.
  EXPECT_EQ(Text({MakeGroup("g", "d", std::nullopt)}, 160, ColorDepth::TrueColor),
            "\x1b[1;38;2;251;241;199mGroup   \x1b[0m\x1b[1;38;2;251;241;199mDescription   \x1b[0m"
            "\x1b[1;38;2;251;241;199mLast Modification   \x1b[0m\n"
            "g       d             \xe2\x88\x85" + Spaces(19) + "\n");
}

}  // namespace
