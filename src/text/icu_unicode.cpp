// The only file that includes ICU: owns the compiled escape pattern and the grapheme iterator.
#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "text/unicode_properties.hpp"

namespace {

// ESC (U+001B) or CSI (U+009B), then the two alternatives; digits are ASCII only, as in the
// escape sequences terminals understand.
constexpr char16_t kEscapeSequencePattern[] =
    u"[\\x{1b}\\x{9b}][\\[\\]()#;?]*"
    u"(?:(?:(?:[a-zA-Z0-9]*(?:;[a-zA-Z0-9]*)*)?\\x{07})"
    u"|(?:(?:[0-9]{1,4}(?:;[0-9]{0,4})*)?[0-9A-PRZcf-ntqry=><~]))";

// The pattern, compiled once; null if ICU refuses it, in which case nothing is stripped.
const icu::RegexPattern* EscapeSequencePattern() {
  // A function-local static is initialised once, even when first calls race, and its result is
  // kept either way: a failed compile stays null and is not tried again.
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString(kEscapeSequencePattern), 0, parse_error, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
  }();
  return pattern.get();
}

// The character break iterator, made once; null if ICU cannot provide one.
icu::BreakIterator* GraphemeIterator() {
  // One iterator serves all calls, so it still holds the previous caller's text and position until
  // setText gives it new text.
  static const std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return iterator.get();
}

std::string ToUTF8(const icu::UnicodeString& text) {
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

std::u32string CodePoints(const icu::UnicodeString& text, int32_t begin, int32_t end) {
  std::u32string code_points;
  // The indexes count UTF-16 units, not characters: U+1F600 fills two units, so moveIndex32 moves
  // `i` by 2 there and the pair becomes one code point.
  for (int32_t i = begin; i < end; i = text.moveIndex32(i, 1)) {
    code_points += static_cast<char32_t>(text.char32At(i));
  }
  return code_points;
}

}  // namespace

EastAsianWidth EastAsianWidthOf(char32_t code_point) {
  switch (u_getIntPropertyValue(static_cast<UChar32>(code_point), UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_AMBIGUOUS: return EastAsianWidth::Ambiguous;
    case U_EA_HALFWIDTH: return EastAsianWidth::Halfwidth;
    case U_EA_FULLWIDTH: return EastAsianWidth::Fullwidth;
    case U_EA_NARROW: return EastAsianWidth::Narrow;
    case U_EA_WIDE: return EastAsianWidth::Wide;
    default: return EastAsianWidth::Neutral;
  }
}

bool IsCombiningMark(char32_t code_point) {
  // Spacing marks (Mc) are left out on purpose of the definition: only marks drawn over or around
  // their base count here.
  const int8_t category = u_charType(static_cast<UChar32>(code_point));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

bool IsBidiControl(char32_t code_point) {
  return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_BIDI_CONTROL) != 0;
}

bool StandsAloneInClusters(char32_t code_point) {
  // The default case takes the classes that can attach to a neighbour, such as Extend (U+0301),
  // ZWJ, regional indicators and Hangul, ready-made syllables like U+AC00 included.
  switch (u_getIntPropertyValue(static_cast<UChar32>(code_point), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF: return true;
    default: return false;
  }
}

std::string StripEscapeSequences(std::string_view text) {
  // fromUTF8 turns ill-formed bytes into U+FFFD, which is why the early returns below convert
  // `input` back instead of returning `text`.
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  const icu::RegexPattern* pattern = EscapeSequencePattern();
  if (pattern == nullptr) return ToUTF8(input);
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to `input` without copying it, so `input` has to stay alive and unchanged
  // until the replacement is done.
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
  if (U_FAILURE(status)) return ToUTF8(input);
  // Replacing each match with nothing deletes it: in ESC "[31mred" ESC "[0m", the "[" is an
  // introducer, 31 and 0 are numbers and "m" is the final character, which leaves "red".
  icu::UnicodeString stripped = matcher->replaceAll(icu::UnicodeString(), status);
  return ToUTF8(U_SUCCESS(status) ? stripped : input);
}

std::vector<std::u32string> GraphemeClusters(std::string_view text) {
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::vector<std::u32string> clusters;
  icu::BreakIterator* iterator = GraphemeIterator();
  if (iterator == nullptr) {
    // Without an iterator each code point becomes its own cluster, so "e" followed by U+0301 gives
    // two clusters instead of one.
    for (char32_t code_point : CodePoints(input, 0, input.length())) {
      clusters.push_back({code_point});
    }
    return clusters;
  }
  // The iterator goes on referring to `input`, a local, so it may be moved only within this call.
  iterator->setText(input);
  int32_t begin = iterator->first();
  // Each boundary ends one cluster and begins the next: "e", U+0301, "x" has boundaries 0, 2 and
  // 3, giving two clusters. An empty text yields DONE at once and no cluster.
  for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
    clusters.push_back(CodePoints(input, begin, end));
    begin = end;
  }
  return clusters;
}
