// Tests the member report byte for byte: headings, placeholders, empty groups, widths and hook.
#include "report/member_report.hpp"

#include <gtest/gtest.h>

#include "report/fixed_clock.hpp"
#include "report/padding.hpp"
#include "report/string_replacer.hpp"
#include "support/gathered_members.hpp"
#include "support/scoped_time_zone.hpp"
#include "text/display_width.hpp"

namespace {

// This stamp and the next lie 7110 seconds apart, and both fit one present moment, 08:30:00 UTC:
// 06:30:00 plus two hours and 08:28:30 plus ninety seconds. The clock of the fixture has to agree
// with that.
constexpr TimeValue kTwoHoursAgo{1740810600, 0, TimeZoneKind::UTC};
constexpr TimeValue kNinetySecondsAgo{1740817710, 0, TimeZoneKind::UTC};
constexpr std::string_view kGroupTime = " 2.0 hours ago (2025-03-01 06:30:00 UTC)";
// Ninety seconds are shown as 2 minutes. The leading blanks belong to the text, which is 42
// columns wide and sets the width of the time column in the tests below.
constexpr std::string_view kMemberTime = "   2 minutes ago (2025-03-01 08:28:30 UTC)";
constexpr std::string_view kGhost = "\xf0\x9f\x91\xbb Non-Existing Account";
constexpr std::string_view kRule = "\xe2\x94\x80";

// Takes a number of characters, not of bytes or columns: each is three bytes long, and in East
// Asian mode two columns wide.
std::string Rule(std::size_t n) {
  std::string rule;
  for (std::size_t i = 0; i < n; ++i) rule += kRule;
  return rule;
}

User Member(std::vector<std::string> classes, std::string cn, std::string display_name,
            std::string mail) {
  User user;
  user.ObjectClass = std::move(classes);
  user.CN = std::move(cn);
  user.DisplayName = std::move(display_name);
  user.EMail = std::move(mail);
  user.ModifyTimestamp = kNinetySecondsAgo;
  return user;
}

// The time is fixed to the one that Heading prints, so the two helpers must be changed together.
GroupWithMembers MakeGroupWithMembers(std::string cn, std::string description,
                                      std::vector<User> members) {
  GroupWithMembers entry;
  entry.group.CN = std::move(cn);
  entry.group.Description = std::move(description);
  entry.group.ModifyTimestamp = kTwoHoursAgo;
  entry.Members = std::move(members);
  return entry;
}

// The heading line of a group, without colour.
std::string Heading(std::string_view cn, std::string_view description, std::size_t count) {
  // Arguments are inserted as they should appear, with no escaping or empty-string indicator
  // applied. The blank line before a heading is not included, so callers put "\n" in front.
  return "\xf0\x9f\x91\xa5 " + std::string(cn) + " (" + std::string(description) +
         ") \xe2\x88\x91:" + std::to_string(count) + " \xf0\x9f\x93\x85 " + std::string(kGroupTime) + "\n\n";
}

// An empty group's table and notice, without colour.
std::string EmptyGroupBody() {
  // Each column is as wide as its title plus three blanks. The 31 blanks form a line of their own,
  // as wide as the notice below it.
  return "Account   Displayname   E-Mail   Last Modification   \n" + Rule(7) + Spaces(3) +
         Rule(11) + Spaces(3) + Rule(6) + Spaces(3) + Rule(17) + Spaces(3) + "\n" + Spaces(31) +
         "\nNo members found in this group.\n\n";
}

class MemberReportTest : public ::testing::Test {
 protected:
  std::string Text(const std::vector<GroupWithMembers>& groups,
                   ColorDepth depth = ColorDepth::None) {
    Renderer renderer([depth] { return depth; }, [] { return false; });
    std::string text;
    PrettyGroupsWithMembersReport report(ReportTools{renderer, clock_, 160},
                                         [&text](std::string_view piece) { text += piece; });
    testsupport::MembersSource(groups).Deliver(report);
    // The text is read only after Finish, so whatever that call writes is part of the comparison;
    // for an empty list the result is a single newline.
    report.Finish();
    return text;
  }
  void TearDown() override {
    // The hook and the width mode are global. Tests change them without restoring them, so without
    // this reset they would leak into whichever test runs next.
    StringReplacer = NOPStringReplacer;
    SetWidthMode(WidthMode::Normal);
  }

  testsupport::ScopedTimeZone utc_{"UTC"};
  FixedClock clock_{kReportTestNow};
};

TEST_F(MemberReportTest, EmptyListIsOneEmptyLine) { EXPECT_EQ(Text({}), "\n"); }

TEST_F(MemberReportTest, EmptyGroupGetsTheNotice) {
  EXPECT_EQ(Text({MakeGroupWithMembers("empty", "Nobody here", {})}),
            "\n" + Heading("empty", "Nobody here", 0) + EmptyGroupBody());
}

// An account is treated as a placeholder when nonExistingAccount is its only class: ghost loses
// its time, while bob, who also has top, keeps it. The wide characters count two columns each, so
// Alice's name takes 6 + 4 = 10 columns and needs 16 blanks to fill 26.
TEST_F(MemberReportTest, PlaceholdersAndWideDisplayNamesStayAligned) {
  const std::vector<User> members = {
      Member({"inetOrgPerson", "posixAccount"}, "alice", "Alice \xe6\xbc\xa2\xe5\xad\x97",
             "alice@example.org"),
      Member({"nonExistingAccount"}, "ghost", std::string(kGhost), ""),
      Member({"nonExistingAccount", "top"}, "bob", "Bob", ""),
  };
  // Column widths: 5+3, 23+3 (the ghost line), 17+3, 42+3.
  EXPECT_EQ(Text({MakeGroupWithMembers("adm", "Admins", members)}),
            "\n" + Heading("adm", "Admins", 3) + "Account   Displayname" + Spaces(15) +
                "E-Mail" + Spaces(14) + "Last Modification" + Spaces(28) + "\n" + Rule(7) +
                Spaces(3) + Rule(11) + Spaces(15) + Rule(6) + Spaces(14) + Rule(17) + Spaces(28) +
                "\n" + "alice     Alice \xe6\xbc\xa2\xe5\xad\x97" + Spaces(16) +
                "alice@example.org   " + std::string(kMemberTime) + "   \n" + "ghost     " +
                std::string(kGhost) + Spaces(3) + Spaces(20) + Spaces(45) + "\n" +
                "bob       Bob" + Spaces(23) + Spaces(20) + std::string(kMemberTime) + "   \n\n");
}

// The indicator replaces an empty description, display name and mail address. It leaves the
// group's empty name alone, and a placeholder's mail and time cells stay blank.
TEST_F(MemberReportTest, EmptyStringIndicatorFollowsTheHookRules) {
  StringReplacer = [](std::string_view text) {
    return text.empty() ? std::string("-") : std::string(text);
  };
  const std::vector<User> members = {
      Member({"posixAccount"}, "carol", "", ""),
      Member({"nonExistingAccount"}, "ghost", "", ""),
  };
  EXPECT_EQ(Text({MakeGroupWithMembers("", "", members)}),
            "\n" + Heading("", "-", 2) + "Account   Displayname   E-Mail   Last Modification" +
                Spaces(28) + "\n" + Rule(7) + Spaces(3) + Rule(11) + Spaces(3) + Rule(6) +
                Spaces(3) + Rule(17) + Spaces(28) + "\n" + "carol     -" + Spaces(13) + "-" +
                Spaces(8) + std::string(kMemberTime) + "   \n" + "ghost     -" + Spaces(13) +
                Spaces(9) + Spaces(45) + "\n\n");
}

// Each line of the description is styled on its own, and the tab becomes four blanks. The second
// line is then 5 columns wide and gets 3 blanks, after the reset, to match the 8 of "Line one".
// Header cells keep their padding inside the style, placeholder cells outside it.
TEST_F(MemberReportTest, ColourWrapsHeadingPartsAndPlaceholderCells) {
  const std::vector<User> members = {Member({"nonExistingAccount"}, "ghost", "Gone", "")};
  const std::string header = "\x1b[1;38;5;235m";
  EXPECT_EQ(Text({MakeGroupWithMembers("adm", "Line one\n\tx", members)}, ColorDepth::ANSI256),
            "\n\xf0\x9f\x91\xa5 \x1b[1;38;5;130madm\x1b[0m (\x1b[1;38;5;130mLine one\x1b[0m\n"
            "\x1b[1;38;5;130m    x\x1b[0m   ) \x1b[1;38;5;39m\xe2\x88\x91:1\x1b[0m "
            "\xf0\x9f\x93\x85 "
            "\x1b[1;38;5;130m" + std::string(kGroupTime) + "\x1b[0m\n\n" +
            header + "Account   \x1b[0m" + header + "Displayname   \x1b[0m" + header +
            "E-Mail   \x1b[0m" + header + "Last Modification   \x1b[0m\n" + header + Rule(7) +
            Spaces(3) + "\x1b[0m" + header + Rule(11) + Spaces(3) + "\x1b[0m" + header + Rule(6) +
            Spaces(3) + "\x1b[0m" + header + Rule(17) + Spaces(3) + "\x1b[0m\n" +
            "\x1b[38;5;96mghost\x1b[0m     \x1b[38;5;96mGone\x1b[0m" + Spaces(10) + Spaces(9) +
            Spaces(20) + "\n\n");
}

TEST_F(MemberReportTest, EmptyGroupNoticeWithColour) {
  // The notice starts with an empty line, which still gets its colour codes; the 31 blanks that
  // fill it follow the reset.
  const std::string text = Text({MakeGroupWithMembers("g", "d", {})}, ColorDepth::ANSI16);
  EXPECT_TRUE(text.ends_with("\x1b[90m\x1b[0m" + Spaces(31) +
                             "\n\x1b[90mNo members found in this group.\x1b[0m\n\n"))
      << text;
}

// The rule character is ambiguous too and takes two columns here, so a rule has half as many
// characters as its title has columns, rounded down: 11 columns give 5 characters, and 4 blanks
// complete the 14 of the cell.
TEST_F(MemberReportTest, EastAsianModeCountsAmbiguousCharactersTwice) {
  SetWidthMode(WidthMode::EastAsian);
  const std::vector<User> members = {Member({"posixAccount"}, "dan", "\xe2\x80\xa6", "")};
  EXPECT_EQ(Text({MakeGroupWithMembers("g", "d", members)}),
            "\n" + Heading("g", "d", 1) + "Account   Displayname   E-Mail   Last Modification" +
                Spaces(28) + "\n" + Rule(3) + Spaces(4) + Rule(5) + Spaces(4) + Rule(3) +
                Spaces(3) + Rule(8) + Spaces(29) + "\n" + "dan       \xe2\x80\xa6" + Spaces(12) +
                Spaces(9) + std::string(kMemberTime) + "   \n\n");
}

TEST_F(MemberReportTest, ControlCharactersFromTheDirectoryAreShownEscaped) {
  const std::vector<User> members = {
      Member({"posixAccount"}, "m\x1b[31m", "\xc2\x9b" "2J", "a\x07@b"),
  };
  const std::string text = Text({MakeGroupWithMembers("g\r", "d\x1b]2;t\x07", members)});
  EXPECT_EQ(text.substr(0, text.find('\n', 1) + 1),
            "\n\xf0\x9f\x91\xa5 g\\x0d (d\\x1b]2;t\\x07) \xe2\x88\x91:1 \xf0\x9f\x93\x85 " +
                std::string(kGroupTime) + "\n");
  // Widths are measured on the escaped text: the account takes 9 columns plus 3 blanks, and the
  // display name 6 plus 8 to fill its 14.
  EXPECT_NE(text.find("m\\x1b[31m   \\x9b2J        a\\x07@b   "), std::string::npos) << text;
}

}  // namespace
