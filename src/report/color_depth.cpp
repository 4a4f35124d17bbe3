// Colour depth: opt-outs first, then what the terminal type promises, then the force switch.
#include "report/color_depth.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

// TERM values of emulators known to show true colour.
constexpr std::string_view kTrueColorTerminals[] = {"alacritty", "contour",       "rio",
                                                    "wezterm",   "xterm-ghostty", "xterm-kitty"};

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, so each char is passed as unsigned.
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

ColorDepth BaseDepth(const EnvironmentLookup& env, bool stdout_is_terminal) {
  if (!stdout_is_terminal || !env("CI").empty()) return ColorDepth::None;
  if (env("GOOGLE_CLOUD_SHELL") == "true") return ColorDepth::TrueColor;

  const std::string term = env("TERM");
  const std::string colorterm = Lower(env("COLORTERM"));
  if (colorterm == "24bit" || colorterm == "truecolor") {
    // With COLORTERM=truecolor, TERM=screen-256color gives ANSI256, but TrueColor once
    // TERM_PROGRAM is tmux.
    const bool screen_without_tmux = term.starts_with("screen") && env("TERM_PROGRAM") != "tmux";
    return screen_without_tmux ? ColorDepth::ANSI256 : ColorDepth::TrueColor;
  }
  if (colorterm == "yes" || colorterm == "true") return ColorDepth::ANSI256;

  // Whole names are compared; none of them contains "color" or "ansi", so without this test they
  // would end at None.
  if (std::ranges::find(kTrueColorTerminals, term) != std::end(kTrueColorTerminals)) {
    return ColorDepth::TrueColor;
  }
  // Exact matches only: xterm-256color falls through to the next test.
  if (term == "linux" || term == "xterm") return ColorDepth::ANSI16;
  // Must come before the test for "color", which would match these names too and give ANSI16.
  if (term.find("256color") != std::string::npos) return ColorDepth::ANSI256;
  if (term.find("color") != std::string::npos || term.find("ansi") != std::string::npos) {
    return ColorDepth::ANSI16;
  }
  return ColorDepth::None;
}

}  // namespace

ColorDepth DecideColorDepth(const EnvironmentLookup& env, bool stdout_is_terminal) {
  const std::string force = env("CLICOLOR_FORCE");
  const bool forced = !force.empty() && force != "0";
  // Tested before the force switch has any effect, so NO_COLOR wins even over CLICOLOR_FORCE=1.
  if (!env("NO_COLOR").empty()) return ColorDepth::None;
  if (env("CLICOLOR") == "0" && !forced) return ColorDepth::None;

  const ColorDepth base = BaseDepth(env, stdout_is_terminal);
  // Forcing lifts None only and never lowers a better depth. Piped output with CLICOLOR_FORCE=1
  // gets ANSI16 even for TERM=xterm-256color, as BaseDepth returns before it reads TERM.
  if (base == ColorDepth::None && forced) return ColorDepth::ANSI16;
  return base;
}
