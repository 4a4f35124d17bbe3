// Terminal cell widths from East Asian Width, with zero-width controls and combining marks.
#include "text/display_width.hpp"

#include <array>
#include <cstdint>
#include <memory>

#include "text/escape_sequences.hpp"
#include "text/unicode_properties.hpp"
#include "text/utf8.hpp"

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

// What the quick width needs of a non-ASCII code point.
struct CodePointFacts {
  std::uint8_t normal_width;
  std::uint8_t east_asian_width;
  bool stands_alone;
};

using FactsBlock = std::array<CodePointFacts, 256>;

// The facts of a code point, asked of the Unicode data once per block of 256 code points and
// then kept: a report of many rows asks the same few blocks again and again. Only the report's
// thread measures widths.
CodePointFacts FactsOf(char32_t code_point) {
  static std::array<std::unique_ptr<FactsBlock>, 0x110000 / 256> blocks;
  std::unique_ptr<FactsBlock>& block = blocks[code_point / 256];
  if (!block) {
    block = std::make_unique<FactsBlock>();
    const char32_t first = code_point & ~char32_t{0xFF};
    for (char32_t i = 0; i < 256; ++i) {
      const char32_t each = first + i;
      (*block)[i] = {
          .normal_width = static_cast<std::uint8_t>(NormalWidth(each)),
          .east_asian_width = static_cast<std::uint8_t>(EastAsianModeWidth(each)),
          .stands_alone = StandsAloneInClusters(each),
      };
    }
  }
  return (*block)[code_point & 0xFF];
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

std::optional<std::size_t> QuickVisibleWidth(std::string_view text, WidthMode mode) {
  // When every code point is a cluster of its own, the cluster widths are the code point
  // widths, and removing a sequence cannot join what stood on either side of it.
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {  // printable ASCII: one cell in either mode
      ++width;
      ++pos;
      continue;
    }
    if (const std::size_t end = EscapeSequenceEnd(text, pos); end != pos) {
      pos = end;
      continue;
    }
    if (byte < 0x80) {  // a control character, ESC outside a sequence included
      ++pos;
      continue;
    }
    const DecodedCodePoint decoded = DecodeUTF8At(text, pos);
    if (!decoded.valid) return std::nullopt;
    const CodePointFacts facts = FactsOf(decoded.code_point);
    if (!facts.stands_alone) return std::nullopt;
    width += mode == WidthMode::EastAsian ? facts.east_asian_width : facts.normal_width;
    pos += decoded.length;
  }
  return width;
}

std::size_t VisibleWidth(std::string_view text) {
  // Most cells of a report take the quick way; the Unicode machinery of the full way would
  // cost several microseconds per cell.
  if (const auto quick = QuickVisibleWidth(text, process_width_mode)) return *quick;
  return DisplayWidth(StripEscapeSequences(text), process_width_mode);
}

void SetWidthMode(WidthMode mode) { process_width_mode = mode; }

WidthMode CurrentWidthMode() { return process_width_mode; }
