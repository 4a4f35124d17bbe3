// Differential fuzzing of the quick visible width against the full Unicode way: on every input
// the escape-sequence scan removes the bytes the regular expression removes, and a quick width,
// where there is one, equals the width of grapheme clusters after stripping.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checks.hpp"
#include "report/style.hpp"
#include "text/control_characters.hpp"
#include "text/display_width.hpp"
#include "text/escape_sequences.hpp"
#include "text/unicode_properties.hpp"

namespace {

std::string StripByScan(std::string_view text) {
  std::string kept;
  for (std::size_t pos = 0; pos < text.size();) {
    if (const std::size_t end = EscapeSequenceEnd(text, pos); end != pos) {
      pos = end;
    } else {
      kept += text[pos++];
    }
  }
  return kept;
}

void RequireSameAsFullWay(std::string_view text) {
  const std::string stripped = StripEscapeSequences(text);
  // The full way reads invalid UTF-8 as U+FFFD, which the scan does not; the quick width
  // refuses such text.
  if (fuzzcheck::IsValidUTF8(text)) {
    fuzzcheck::Require(StripByScan(text) == stripped, "the scan strips other bytes", text);
  }
  for (WidthMode mode : {WidthMode::Normal, WidthMode::EastAsian}) {
    const std::optional<std::size_t> quick = QuickVisibleWidth(text, mode);
    if (!quick) continue;
    fuzzcheck::Require(fuzzcheck::IsValidUTF8(text), "quick width of invalid UTF-8", text);
    fuzzcheck::Require(*quick == DisplayWidth(stripped, mode), "quick width differs", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RequireSameAsFullWay(input);
  // The texts a member table measures: escaped directory text, bare and styled.
  const std::string cell = EscapeControlCharacters(input);
  RequireSameAsFullWay(cell);
  RequireSameAsFullWay(RenderStyled(MissingAccountStyle, cell, ColorDepth::TrueColor, true));
  return 0;
}
