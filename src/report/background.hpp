// Decides whether the terminal background is dark: terminal query, then COLORFGBG, then black.
#pragma once

#include <optional>
#include <string_view>

#include "common/environment.hpp"
#include "report/terminal.hpp"

// A colour as three 8-bit channels.
struct RGB {
  int red = 0;
  int green = 0;
  int blue = 0;

  bool operator==(const RGB&) const = default;
};

// Returns true when the HSL lightness of `color` is below one half. Never fails.
bool IsDark(RGB color);

// Returns entry `index` (0..255) of the standard 256-colour palette.
RGB PaletteColor(int index);

// Returns the palette colour that the last ";"-separated field of COLORFGBG names, or nothing
// when the value holds no ";" or that field is not a decimal number from 0 to 255.
std::optional<RGB> ColorFromFGBG(std::string_view colorfgbg);

// Returns true for a dark background: always when standard output is not a terminal;
// otherwise from the colour `terminal` reports (not asked under TERM screen*, tmux* or dumb*,
// nor from outside its foreground process group), else COLORFGBG from `env`, else black.
bool DecideDarkBackground(const EnvironmentLookup& env, bool stdout_is_terminal,
                          Terminal& terminal);
