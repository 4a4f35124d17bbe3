// Builds ECMA-48 SGR sequences for the report styles and applies them line by line.
#include "report/style.hpp"

#include <algorithm>
#include <vector>

#include "text/display_width.hpp"
#include "text/lines.hpp"

const Style TableHeaderStyle{{{"#282828", 235, 15}, {"#fbf1c7", 229, 15}}, true};
const Style GroupTitleStyle{{{"#d65d0e", 130, 1}, {"#d65d0e", 166, 1}}, true};
const Style MemberCountStyle{{{"#4b9fe0", 39, 14}, {"#4b9fe0", 39, 14}}, true};
const Style NoticeStyle{{{"#928374", 244, 8}, {"#928374", 245, 8}}, false};
const Style MissingAccountStyle{{{"#8f3f71", 96, 13}, {"#d3869b", 175, 13}}, false};

namespace {

int HexPair(std::string_view hex) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  return digit(hex[0]) * 16 + digit(hex[1]);
}

std::string ColorParameters(const ColorValues& color, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::TrueColor:
      return "38;2;" + std::to_string(HexPair(color.true_color.substr(1))) + ";" +
             std::to_string(HexPair(color.true_color.substr(3))) + ";" +
             std::to_string(HexPair(color.true_color.substr(5)));
    case ColorDepth::ANSI256: return "38;5;" + std::to_string(color.ansi256);
    case ColorDepth::ANSI16:
      return std::to_string(color.ansi16 < 8 ? 30 + color.ansi16 : 90 + color.ansi16 - 8);
    case ColorDepth::None: break;
  }
  return "";
}

// Tabs to four spaces and CR LF to LF, before the text is split into lines.
std::string NormalizeLineEnds(std::string_view text) {
  std::string normalized;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') {
      normalized += "    ";
    } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    } else {
      normalized += text[i];
    }
  }
  return normalized;
}


}  // namespace

std::string StyleParameters(const Style& style, ColorDepth depth, bool dark_background) {
  if (depth == ColorDepth::None) return "";
  const ColorValues& color = dark_background ? style.foreground.dark : style.foreground.light;
  return (style.bold ? "1;" : "") + ColorParameters(color, depth);
}

bool HasLineBreaksOrTabs(std::string_view text) {
  // One pass over the text: find_first_of would search the three characters once per byte.
  return std::ranges::any_of(text, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
}

std::string RenderStyled(const Style& style, std::string_view text, ColorDepth depth,
                         bool dark_background) {
  // A single line without tabs or CRs, as nearly every cell, is only wrapped.
  if (!HasLineBreaksOrTabs(text)) {
    if (depth == ColorDepth::None) return std::string(text);
    std::string rendered = "\x1b[" + StyleParameters(style, depth, dark_background) + "m";
    rendered += text;
    rendered += "\x1b[0m";
    return rendered;
  }
  // Only a text with a tab or a CR needs a normalised copy; a long one is not copied for nothing.
  std::string normalized_copy;
  std::string_view normalized = text;
  if (std::ranges::any_of(text, [](char c) { return c == '\t' || c == '\r'; })) {
    normalized_copy = NormalizeLineEnds(text);
    normalized = normalized_copy;
  }
  const std::vector<std::string_view> lines = SplitLines(normalized);
  const std::string parameters = StyleParameters(style, depth, dark_background);

  std::vector<std::size_t> widths;
  if (lines.size() > 1) {
    for (std::string_view line : lines) widths.push_back(VisibleWidth(line));
  }
  const std::size_t widest = widths.empty() ? 0 : *std::ranges::max_element(widths);

  std::size_t padding = 0;
  for (std::size_t width : widths) padding += widest - width;
  std::string rendered;
  rendered.reserve(normalized.size() + padding + lines.size() * (parameters.size() + 8));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) rendered += '\n';
    if (depth == ColorDepth::None) {
      rendered += lines[i];
    } else {
      rendered += "\x1b[" + parameters + "m";
      rendered += lines[i];
      rendered += "\x1b[0m";
    }
    if (!widths.empty()) rendered.append(widest - widths[i], ' ');
  }
  return rendered;
}
