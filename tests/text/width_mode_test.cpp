// Tests the choice of normal or East Asian widths from the locale variables.
#include "text/width_mode.hpp"

#include <gtest/gtest.h>

#include "support/environment_table.hpp"

namespace {

using testsupport::Describe;
using testsupport::Lookup;
using testsupport::Variables;

TEST(WidthModeTest, FollowsTheLocaleRulesAndTheOverride) {
  struct Case {
    Variables env;
    WidthMode want;
  };
  // The override is looked at first: "1" gives East Asian widths, "0" and "yes" give normal ones
  // even in a Japanese locale, and an empty value leaves the choice to the locale. There LC_ALL
  // comes before LC_CTYPE and LC_CTYPE before LANG, with an empty variable passed over, so
  // zh_TW.big5 in LC_CTYPE wins over LANG=C. With UTF-8 the language decides (ja_JP is wide, en_US
  // is not), whereas a character set such as SJIS is wide under any language.
  const Case kCases[] = {
      {{}, WidthMode::Normal},
      {{{"LANG", "ja_JP.UTF-8"}}, WidthMode::EastAsian},
      {{{"LANG", "zh_CN.GBK"}}, WidthMode::EastAsian},
      {{{"LANG", "ko_KR.eucKR"}}, WidthMode::EastAsian},
      {{{"LANG", "en_US.UTF-8"}}, WidthMode::Normal},
      {{{"LANG", "de_DE.ISO-8859-1"}}, WidthMode::Normal},
      {{{"LANG", "C.UTF-8"}}, WidthMode::Normal},
      {{{"LANG", "C"}}, WidthMode::Normal},
      {{{"LANG", "POSIX"}}, WidthMode::Normal},
      {{{"LANG", "ja_JP.UTF-8@cjk_narrow"}}, WidthMode::Normal},
      {{{"LANG", "ja_JP.eucJP@euro"}}, WidthMode::EastAsian},   // modifier cut off
      {{{"LANG", "en_US.SJIS"}}, WidthMode::EastAsian},          // not "u": any locale
      {{{"LANG", "fr_FR.utf8"}}, WidthMode::Normal},
      {{{"LANG", "big5"}}, WidthMode::EastAsian},                // whole locale is the set
      {{{"LANG", "ja"}}, WidthMode::Normal},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, WidthMode::Normal},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "zh_TW.big5"}, {"LANG", "C"}}, WidthMode::EastAsian},
      {{{"ZELK_LDAP_QUERY_EAST_ASIAN_WIDTH", "1"}, {"LANG", "en_US.UTF-8"}}, WidthMode::EastAsian},
      {{{"ZELK_LDAP_QUERY_EAST_ASIAN_WIDTH", "0"}, {"LANG", "ja_JP.UTF-8"}}, WidthMode::Normal},
      {{{"ZELK_LDAP_QUERY_EAST_ASIAN_WIDTH", "yes"}, {"LANG", "ja_JP.UTF-8"}}, WidthMode::Normal},
      {{{"ZELK_LDAP_QUERY_EAST_ASIAN_WIDTH", ""}, {"LANG", "ja_JP.UTF-8"}}, WidthMode::EastAsian},
  };
  for (const Case& c : kCases) {
    // Many cases differ in a single variable, so a failure prints the environment that led to it.
    EXPECT_EQ(DecideWidthMode(Lookup(c.env)), c.want) << Describe(c.env);
  }
}

}  // namespace
