// Tests the colour depth decision: environment and terminal in, depth out.
#include "report/color_depth.hpp"

#include <gtest/gtest.h>

#include "support/environment_table.hpp"

namespace {

using testsupport::Describe;
using testsupport::Lookup;
using testsupport::Variables;

// Feeds DecideColorDepth a table of environments, each paired with whether the output is a
// terminal, and compares the resulting depth. The rows cover TERM first, then the variables that
// switch colour off or force it, and last those that raise the depth.
TEST(ColorDepthTest, FollowsTheColorVariablesAndTerm) {
  struct Case {
    Variables env;
    // Without a terminal the depth is None whatever TERM says, unless colour is forced.
    bool terminal;
    // GOOGLE_CLOUD_SHELL must be exactly "true", whereas COLORTERM ignores case. Its "truecolor"
    // is held to ANSI256 under a screen TERM unless TERM_PROGRAM is tmux; "yes" lifts xterm from
    // ANSI16 to ANSI256, and "no" changes nothing.
    ColorDepth want;
  };
  // A non-empty NO_COLOR beats even CLICOLOR_FORCE; an empty one counts as unset. CLICOLOR "0"
  // disables colour unless CLICOLOR_FORCE holds something other than "0". Forcing only lifts None
  // to ANSI16: piped xterm-256color therefore gives ANSI16, while on a terminal it keeps its
  // ANSI256. CI also yields None, which forcing lifts the same way.
  const Case kCases[] = {
      {{{"TERM", "xterm"}}, true, ColorDepth::ANSI16},
      {{{"TERM", "xterm-256color"}}, true, ColorDepth::ANSI256},
      {{{"TERM", "dumb"}}, true, ColorDepth::None},
      {{}, true, ColorDepth::None},
      {{{"TERM", "linux"}}, true, ColorDepth::ANSI16},
      {{{"TERM", "vt100-color"}}, true, ColorDepth::ANSI16},
      {{{"TERM", "ansi"}}, true, ColorDepth::ANSI16},
      {{{"TERM", "alacritty"}}, true, ColorDepth::TrueColor},
      {{{"TERM", "contour"}}, true, ColorDepth::TrueColor},
      {{{"TERM", "rio"}}, true, ColorDepth::TrueColor},
      {{{"TERM", "wezterm"}}, true, ColorDepth::TrueColor},
      {{{"TERM", "xterm-ghostty"}}, true, ColorDepth::TrueColor},
      {{{"TERM", "xterm-kitty"}}, true, ColorDepth::TrueColor},
      {{{"TERM", "Alacritty"}}, true, ColorDepth::None},  // TERM is compared exactly
      {{{"TERM", "xterm"}}, false, ColorDepth::None},
      {{{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, true, ColorDepth::None},
      {{{"TERM", "xterm-256color"}, {"NO_COLOR", ""}}, true, ColorDepth::ANSI256},
      {{{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}, {"CLICOLOR_FORCE", "1"}}, false,
       ColorDepth::None},
      {{{"TERM", "xterm-256color"}, {"CLICOLOR", "0"}}, true, ColorDepth::None},
      {{{"TERM", "xterm-256color"}, {"CLICOLOR", "0"}, {"CLICOLOR_FORCE", "0"}}, true,
       ColorDepth::None},
      {{{"TERM", "xterm-256color"}, {"CLICOLOR", "0"}, {"CLICOLOR_FORCE", "1"}}, true,
       ColorDepth::ANSI256},
      {{{"TERM", "xterm-256color"}, {"CLICOLOR", "1"}}, true, ColorDepth::ANSI256},
      {{{"CLICOLOR_FORCE", "1"}}, false, ColorDepth::ANSI16},
      {{{"CLICOLOR_FORCE", "0"}}, false, ColorDepth::None},
      {{{"TERM", "xterm-256color"}, {"CLICOLOR_FORCE", "1"}}, false, ColorDepth::ANSI16},
      {{{"TERM", "xterm-256color"}, {"CI", "true"}}, true, ColorDepth::None},
      {{{"TERM", "xterm-256color"}, {"CI", "true"}, {"CLICOLOR_FORCE", "yes"}}, true,
       ColorDepth::ANSI16},
      {{{"GOOGLE_CLOUD_SHELL", "true"}}, true, ColorDepth::TrueColor},
      {{{"GOOGLE_CLOUD_SHELL", "TRUE"}}, true, ColorDepth::None},
      {{{"COLORTERM", "truecolor"}, {"TERM", "xterm"}}, true, ColorDepth::TrueColor},
      {{{"COLORTERM", "24BIT"}}, true, ColorDepth::TrueColor},
      {{{"COLORTERM", "truecolor"}, {"TERM", "screen-256color"}}, true, ColorDepth::ANSI256},
      {{{"COLORTERM", "truecolor"}, {"TERM", "screen-256color"}, {"TERM_PROGRAM", "tmux"}}, true,
       ColorDepth::TrueColor},
      {{{"COLORTERM", "yes"}, {"TERM", "xterm"}}, true, ColorDepth::ANSI256},
      {{{"COLORTERM", "True"}}, true, ColorDepth::ANSI256},
      {{{"COLORTERM", "no"}, {"TERM", "xterm"}}, true, ColorDepth::ANSI16},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(DecideColorDepth(Lookup(c.env), c.terminal), c.want)
        << Describe(c.env) << (c.terminal ? "on a terminal" : "piped");
  }
}

}  // namespace
