// Matches terminal escape sequences without a regular expression engine: the pattern's
// backtracking reduces to a few forward scans, as worked out below.
#include "text/escape_sequences.hpp"

#include "text/ascii.hpp"

namespace {

bool IsAlphanumeric(char c) {
  return IsASCIIDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters that may follow the ESC or CSI before the sequence's body.
bool IsIntroducer(char c) {
  return c == '[' || c == ']' || c == '(' || c == ')' || c == '#' || c == ';' || c == '?';
}

bool IsFinal(char c) {
  return IsASCIIDigit(c) || (c >= 'A' && c <= 'P') || c == 'R' || c == 'Z' || c == 'c' ||
         (c >= 'f' && c <= 'n') || c == 'q' || c == 'r' || c == 't' || c == 'y' || c == '=' ||
         c == '>' || c == '<' || c == '~';
}

std::size_t DigitsAt(std::string_view text, std::size_t pos, std::size_t most) {
  std::size_t count = 0;
  while (count < most && pos + count < text.size() && IsASCIIDigit(text[pos + count])) ++count;
  return count;
}

// The end of the ";"-led numbers of up to four digits from `pos` and the final character, or
// npos. Each number is taken whole first; when no final character follows the last, the
// matcher gives back the last digit of the latest number that has one, and that digit is the
// final character.
std::size_t NumbersAndFinalEnd(std::string_view text, std::size_t pos) {
  std::size_t given_back = std::string_view::npos;
  while (pos < text.size() && text[pos] == ';') {
    const std::size_t digits = DigitsAt(text, pos + 1, 4);
    pos += 1 + digits;
    if (digits > 0) given_back = pos;
  }
  if (pos < text.size() && IsFinal(text[pos])) return pos + 1;
  return given_back;
}

}  // namespace

std::size_t EscapeSequenceEnd(std::string_view text, std::size_t pos) {
  std::size_t body = pos;
  if (text[pos] == '\x1b') {
    body = pos + 1;
  } else if (text.substr(pos, 2) == "\xc2\x9b") {
    body = pos + 2;
  } else {
    return pos;
  }
  // The introducers are taken greedily. Giving some back never helps: the body would then start
  // at an introducer, which neither form can begin with but a ";" in the BEL form, and that
  // scan reaches the same end as the one from here.
  while (body < text.size() && IsIntroducer(text[body])) ++body;

  std::size_t end = body;
  while (end < text.size() && (IsAlphanumeric(text[end]) || text[end] == ';')) ++end;
  if (end < text.size() && text[end] == '\x07') return end + 1;

  if (body < text.size() && IsASCIIDigit(text[body])) {
    // A first number of one to four digits; if nothing after it ends the sequence, its last
    // digit is the final character.
    const std::size_t number_end = body + DigitsAt(text, body, 4);
    const std::size_t numbers_end = NumbersAndFinalEnd(text, number_end);
    return numbers_end != std::string_view::npos ? numbers_end : number_end;
  }
  if (body < text.size() && IsFinal(text[body])) return body + 1;
  return pos;
}
