// Runs both table reports through the real binary against the report directory, with output
// and input piped and TZ=UTC, and compares every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/padding.hpp"
#include "report/report_directory.hpp"
#include "support/run_program.hpp"

namespace {

using reporttest::kOldTime;

struct ReportCase {
  std::string name;
  std::vector<std::string> args;
  testsupport::Environment extra;  // added to the report directory's environment
  std::string want;
};

void ExpectReports(const std::vector<ReportCase>& cases) {
  testsupport::TempDir home;
  for (const ReportCase& c : cases) {
    auto env = reporttest::ReportEnvironment(home);
    env.insert(c.extra.begin(), c.extra.end());
    const auto result = testsupport::RunZelk(c.args, env);
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.out, c.want) << c.name;
  }
}

// `groups rita`: widths count code points (日本語 is three wide characters, so the terminal
// shows the next column three cells further right), a description of two lines, control
// characters shown as \xHH, and a group without description that shows `empty`.
std::string RitaTable(std::string_view empty) {
  const std::string time = std::string(kOldTime) + "   \n";
  return "Group    Description" + Spaces(39) + "Last Modification" + Spaces(29) + "\n" +
         "ascii    Plain text" + Spaces(40) + time +
         "ctrl     bell\\x07 esc\\x1b[31m del\\x7f csi\\x9b cr\\x0d end   " + time +
         "multi    First line" + Spaces(40) + time +
         "         Second, longer line" + Spaces(31 + 46) + "\n" +
         "nodesc   " + std::string(empty) + Spaces(50 - empty.size()) + time +
         "日本語      漢字の説明" + Spaces(45) + time;
}

TEST(ReportEndToEndTest, GroupTable) {
  ExpectReports({
      {"plain", {"groups", "rita"}, {}, RitaTable("")},
      {"indicator option", {"--emptystring=-", "groups", "rita"}, {}, RitaTable("-")},
      {"indicator variable", {"groups", "rita"}, {{"ZELK_LDAP_QUERY_EMPTYSTRING", "n/a"}},
       RitaTable("n/a")},
      {"description limit", {"groups", "cutter"}, {},
       "Group        Description" + Spaces(89) + "Last Modification" + Spaces(29) + "\n" +
           reporttest::CutterRowsAtWidth160()},
  });
}

// `members crew`, the member rows without colour: a display name of wide characters (山田 太郎,
// nine cells) keeps the columns aligned, a control sequence in a display name is shown, and a
// time stamp in the far future is clamped to the most negative age. `ben_mail` is what the
// account without mail address shows; `ghost` is styled by the caller.
std::string CrewRows(std::string_view ben_mail, std::string_view ghost) {
  const std::string time = std::string(kOldTime) + Spaces(9) + "\n";
  return "anna      Anna Berg" + Spaces(19) + "anna@example.org   " + time +
         "ben       山田 太郎" + Spaces(19) + std::string(ben_mail) +
         Spaces(19 - ben_mail.size()) + time +
         "eve       Eve\\x1b]0;owned\\x07 Smith   eve@example.org    " + time +
         std::string(ghost) + Spaces(19 + 52) + "\n" +
         "zed       Zed Future" + Spaces(18) + "zed@example.org    " +
         "-9223372037 seconds ago (9999-12-31 23:59:59 UTC)   \n";
}

// The placeholder row's first two cells: its E-Mail and time cells stay empty, also with an
// indicator.
constexpr std::string_view kGhostRow = "ghost     👻 Non-Existing Account     ";

TEST(ReportEndToEndTest, MemberReport) {
  const std::string crew_heading = "\n"
                                   "👥 crew (Ship's    crew) ∑:5 📅 " + std::string(kOldTime) +
                                   "\n\n" +
                                   "Account   Displayname" + Spaces(17) + "E-Mail" + Spaces(13) +
                                   "Last Modification" + Spaces(35) + "\n" +
                                   "───────   ───────────" + Spaces(17) + "──────" + Spaces(13) +
                                   "─────────────────" + Spaces(35) + "\n";
  ExpectReports({
      {"members", {"members", "crew"}, {}, crew_heading + CrewRows("", kGhostRow) + "\n"},
      {"members, indicator", {"members", "crew", "--emptystring", "-"}, {},
       crew_heading + CrewRows("-", kGhostRow) + "\n"},
      {"empty group", {"members", "lonely"}, {}, reporttest::LonelyReport()},
      {"empty group, indicator", {"members", "lonely"}, {{"ZELK_LDAP_QUERY_EMPTYSTRING", "-"}},
       reporttest::LonelyReport("-")},
      // The shorter line of a description of two lines is filled to the longer one.
      {"multi-line heading", {"members", "multi"}, {},
       "\n"
       "👥 multi (First line         \n"
       "Second, longer line) ∑:1 📅 " + std::string(kOldTime) + "\n\n" +
           "Account   Displayname   E-Mail             Last Modification" + Spaces(29) + "\n" +
           "───────   ───────────   ──────             ─────────────────" + Spaces(29) + "\n" +
           "rita      Rita Report   rita@example.org   " + std::string(kOldTime) + "   \n" +
           "\n"},
      // Bidirectional embeddings, overrides and isolates are shown, so nothing is reordered.
      {"bidirectional formatting", {"members", "bidi"}, {},
       "\n"
       "👥 bidi (right \\u202eto left\\u202c end) ∑:1 📅 " + std::string(kOldTime) + "\n\n" +
           "Account   Displayname" + Spaces(29) + "E-Mail" + Spaces(12) + "Last Modification" +
           Spaces(29) + "\n" +
           "───────   ───────────" + Spaces(29) + "──────" + Spaces(12) + "─────────────────" +
           Spaces(29) + "\n" +
           "ivy       \\u2067Ivy\\u2069 Isolate \\u202aX\\u202d   ivy@example.org   " +
           std::string(kOldTime) + "   \n" +
           "\n"},
  });
}

// CLICOLOR_FORCE colours a pipe with 16 colours, in all five styles, and only the headings and
// placeholders of the table rows; a pipe is never asked for its background, so nothing but the
// report reaches standard output.
TEST(ReportEndToEndTest, ForcedColourThroughAPipe) {
  const testsupport::Environment forced = {{"CLICOLOR_FORCE", "1"}};
  ExpectReports({
      {"members", {"members", "crew"}, forced,
       "\n"
       "👥 \x1b[1;31mcrew\x1b[0m (\x1b[1;31mShip's    crew\x1b[0m) \x1b[1;96m∑:5\x1b[0m 📅 "
       "\x1b[1;31m" + std::string(kOldTime) + "\x1b[0m\n\n" +
           "\x1b[1;97mAccount   \x1b[0m\x1b[1;97mDisplayname" + Spaces(17) + "\x1b[0m" +
           "\x1b[1;97mE-Mail" + Spaces(13) + "\x1b[0m\x1b[1;97mLast Modification" + Spaces(35) +
           "\x1b[0m\n" +
           "\x1b[1;97m───────   \x1b[0m\x1b[1;97m───────────" + Spaces(17) + "\x1b[0m" +
           "\x1b[1;97m──────" + Spaces(13) + "\x1b[0m\x1b[1;97m─────────────────" + Spaces(35) +
           "\x1b[0m\n" +
           CrewRows("", "\x1b[95mghost\x1b[0m     \x1b[95m👻 Non-Existing Account\x1b[0m     ") +
           "\n"},
      {"empty group", {"members", "lonely"}, forced,
       "\n"
       "👥 \x1b[1;31mlonely\x1b[0m (\x1b[1;31m\x1b[0m) \x1b[1;96m∑:0\x1b[0m 📅 \x1b[1;31m" +
           std::string(kOldTime) + "\x1b[0m\n\n" +
           "\x1b[1;97mAccount   \x1b[0m\x1b[1;97mDisplayname   \x1b[0m\x1b[1;97mE-Mail   \x1b[0m"
           "\x1b[1;97mLast Modification   \x1b[0m\n"
           "\x1b[1;97m───────   \x1b[0m\x1b[1;97m───────────   \x1b[0m\x1b[1;97m──────   \x1b[0m"
           "\x1b[1;97m─────────────────   \x1b[0m\n"
           "\x1b[90m\x1b[0m                               \n"
           "\x1b[90mNo members found in this group.\x1b[0m\n"
           "\n"},
  });
}

}  // namespace
