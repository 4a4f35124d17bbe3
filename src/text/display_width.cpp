// Terminal cell widths from East Asian Width, with zero-width controls and combining marks.
#include "text/display_width.hpp"

#include <algorithm>

#include "text/unicode_properties.hpp"

namespace {

WidthMode process_width_mode = WidthMode::Normal;

struct Range {
  char32_t first;
  char32_t last;
};

// Characters that print nothing.
constexpr Range kNonPrinting[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x070F, 0x070F}, {0x180B, 0x180E},
    {0x200B, 0x200F}, {0x2028, 0x202E}, {0x206A, 0x206F}, {0xD800, 0xDFFF}, {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF},
};

bool IsNonPrinting(char32_t code_point) {
  for (const Range& range : kNonPrinting) {
    if (code_point >= range.first && code_point <= range.last) return true;
  }
  return false;
}

bool IsZeroWidth(char32_t code_point) {
  return IsNonPrinting(code_point) || IsCombiningMark(code_point);
}

int NormalWidth(char32_t code_point) {
  if (code_point <= 0x1F || (code_point >= 0x7F && code_point <= 0x9F) || code_point == 0xAD) {
    return 0;
  }
  if (code_point < 0x300) return 1;
  const EastAsianWidth east_asian = EastAsianWidthOf(code_point);
  if (east_asian == EastAsianWidth::Narrow) return 1;
  if (IsZeroWidth(code_point)) return 0;
  if (east_asian == EastAsianWidth::Wide || east_asian == EastAsianWidth::Fullwidth) return 2;
  return 1;
}

int EastAsianModeWidth(char32_t code_point) {
  if (IsZeroWidth(code_point)) return 0;
  switch (EastAsianWidthOf(code_point)) {
    case EastAsianWidth::Narrow: return 1;
    case EastAsianWidth::Ambiguous:
    case EastAsianWidth::Wide:
    case EastAsianWidth::Fullwidth: return 2;
    default: return 1;
  }
}

}  // namespace

int CodePointWidth(char32_t code_point, WidthMode mode) {
  return mode == WidthMode::EastAsian ? EastAsianModeWidth(code_point) : NormalWidth(code_point);
}

std::size_t DisplayWidth(std::string_view text, WidthMode mode) {
  std::size_t width = 0;
  for (const std::u32string& cluster : GraphemeClusters(text)) {
    for (char32_t code_point : cluster) {
      if (const int cells = CodePointWidth(code_point, mode); cells != 0) {
        width += static_cast<std::size_t>(cells);
        break;
      }
    }
  }
  return width;
}

std::size_t VisibleWidth(std::string_view text) {
  // Printable ASCII holds no escape sequence and takes one cell per byte in either mode; most
  // table cells are such text, and a report of thousands of rows would spend most of its time
  // in the Unicode machinery below.
  const bool printable_ascii =
      std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; });
  if (printable_ascii) return text.size();
  return DisplayWidth(StripEscapeSequences(text), process_width_mode);
}

void SetWidthMode(WidthMode mode) { process_width_mode = mode; }

WidthMode CurrentWidthMode() { return process_width_mode; }
