// The five report styles and how a text is rendered with one of them at a given colour depth.
#pragma once

#include <string>
#include <string_view>

// How many colours the output can show; None writes no control sequences at all.
enum class ColorDepth { None, ANSI16, ANSI256, TrueColor };

// One colour at each depth: "#rrggbb", a 256-colour palette index and a 16-colour index.
struct ColorValues {
  std::string_view true_color;
  int ansi256 = 0;
  int ansi16 = 0;
};

// A colour with one variant for light terminal backgrounds and one for dark ones.
struct AdaptiveColor {
  ColorValues light;
  ColorValues dark;
};

// A foreground colour and a bold flag; styles set nothing else.
struct Style {
  AdaptiveColor foreground;
  bool bold = false;
};

extern const Style TableHeaderStyle;     // heading and separator rows of both tables
extern const Style GroupTitleStyle;      // name, description and time in a member report heading
extern const Style MemberCountStyle;     // the member count in a member report heading
extern const Style NoticeStyle;          // the notice for a group without members
extern const Style MissingAccountStyle;  // name and display name of placeholder members

// Returns the Select Graphic Rendition parameters of `style` ("1;38;2;40;40;40"), or "" for
// ColorDepth::None. Never fails.
std::string StyleParameters(const Style& style, ColorDepth depth, bool dark_background);

// Tells whether `text` holds a tab, a CR or a LF, which rendering changes or splits at.
bool HasLineBreaksOrTabs(std::string_view text);

// Returns `text` rendered with `style`: tabs become four spaces and CR LF becomes LF; each line
// is wrapped in its own start sequence and reset (unless `depth` is None); in multi-line text,
// lines narrower than the widest get plain spaces appended after their reset. Never fails.
std::string RenderStyled(const Style& style, std::string_view text, ColorDepth depth,
                         bool dark_background);
