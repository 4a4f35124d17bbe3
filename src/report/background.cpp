// The light-or-dark decision and the standard palette behind COLORFGBG.
#include "report/background.hpp"

#include <algorithm>
#include <string>

#include "report/background_query.hpp"

namespace {

// Picks a background colour from the best source available and reduces it to dark or light.
// DecideDarkBackground asks the terminal first, and only without an answer reads COLORFGBG, whose
// palette index PaletteColor turns into channels. IsDark then judges whichever colour was found.
constexpr RGB kSixteenColors[] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

constexpr int kCubeLevels[] = {0, 95, 135, 175, 215, 255};

}  // namespace

// A grey of 127 sums to 254 and is dark; one of 128 sums to 256 and is light.
bool IsDark(RGB color) {
  const int largest = std::max({color.red, color.green, color.blue});
  const int smallest = std::min({color.red, color.green, color.blue});
  // (largest + smallest) / 2 / 255 < 0.5, kept in integers.
  return largest + smallest < 255;
}

RGB PaletteColor(int index) {
  if (index < 16) return kSixteenColors[index];
  if (index < 232) {
    // The cube index is read as three base-6 digits, red first: 110 gives 94, digits 2, 3, 4,
    // hence {135, 175, 215}.
    const int cube = index - 16;
    return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
  }
  // Greys run from 8 at index 232 to 238 at 255.
  const int grey = 8 + (index - 232) * 10;
  return {grey, grey, grey};
}

std::optional<RGB> ColorFromFGBG(std::string_view colorfgbg) {
  // Only the last field counts, so "0;default;15" yields white.
  const std::size_t separator = colorfgbg.rfind(';');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view field = colorfgbg.substr(separator + 1);
  if (field.empty()) return std::nullopt;
  // Leading zeros are allowed ("0015" is 15); the value stops growing once it is past 255,
  // so a long run of digits cannot overflow.
  int index = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    if (index <= 255) index = index * 10 + (c - '0');
  }
  if (index > 255) return std::nullopt;
  return PaletteColor(index);
}

bool DecideDarkBackground(const EnvironmentLookup& env, bool stdout_is_terminal,
                          Terminal& terminal) {
  if (!stdout_is_terminal) return true;
  std::optional<RGB> color;
  const std::string term = env("TERM");
  const bool multiplexed_or_dumb =
      term.starts_with("screen") || term.starts_with("tmux") || term.starts_with("dumb");
  if (!multiplexed_or_dumb && terminal.InForegroundProcessGroup()) {
    color = QueryBackgroundColor(terminal);
  }
  if (!color) color = ColorFromFGBG(env("COLORFGBG"));
  // RGB{} is black, so an unknown background counts as dark.
  return IsDark(color.value_or(RGB{}));
}
