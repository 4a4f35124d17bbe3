// Linear checks of scalar spellings: each walks the text once, so a value of any length
// costs no stack (a backtracking regular expression recursed once per character).
#include "config/scalar_forms.hpp"

#include <cstddef>

namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kBlanks = " \t";

// A cursor over the text; every Take consumes only on success.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(text) {}

  bool AtEnd() const { return rest_.empty(); }
  bool Peek(std::string_view set) const {
    return !rest_.empty() && set.find(rest_.front()) != std::string_view::npos;
  }
  bool Take(std::string_view set) {
    if (!Peek(set)) return false;
    rest_.remove_prefix(1);
    return true;
  }
  // The number of leading characters from `set`, all consumed.
  std::size_t TakeRun(std::string_view set) {
    std::size_t count = 0;
    while (Take(set)) ++count;
    return count;
  }
  // A run of digits whose length lies in [least, most]. Every caller expects a non-digit
  // after the run, so the longest run is the only one that can match.
  bool TakeDigits(std::size_t least, std::size_t most) {
    const std::size_t count = TakeRun(kDigits);
    return count >= least && count <= most;
  }

 private:
  std::string_view rest_;
};

// ([eE][-+]?[0-9]+)? followed by the end of the text.
bool TakeExponentAndEnd(Scanner& scan) {
  if (scan.Take("eE")) {
    scan.Take("-+");
    if (scan.TakeRun(kDigits) == 0) return false;
  }
  return scan.AtEnd();
}

// ([ \t]*Z|[-+][0-9]{1,2}(:[0-9]{2})?)? followed by the end of the text.
bool TakeZoneAndEnd(Scanner& scan) {
  if (scan.AtEnd()) return true;
  if (scan.Take("-+")) {
    if (!scan.TakeDigits(1, 2)) return false;
    if (scan.Take(":") && !scan.TakeDigits(2, 2)) return false;
    return scan.AtEnd();
  }
  scan.TakeRun(kBlanks);
  return scan.Take("Z") && scan.AtEnd();
}

}  // namespace

bool IsFloatForm(std::string_view text) {
  Scanner scan(text);
  scan.Take("-+");
  if (scan.Take(".")) {
    if (scan.TakeRun(kDigits) == 0) return false;
  } else {
    if (scan.TakeRun(kDigits) == 0) return false;
    if (scan.Take(".")) scan.TakeRun(kDigits);
  }
  return TakeExponentAndEnd(scan);
}

bool IsDotFloatForm(std::string_view text) {
  Scanner scan(text);
  return scan.Take(".") && scan.TakeRun(kDigits) > 0 && TakeExponentAndEnd(scan);
}

bool IsTimestampForm(std::string_view text) {
  {
    Scanner date(text);
    if (date.TakeDigits(4, 4) && date.Take("-") && date.TakeDigits(2, 2) && date.Take("-") &&
        date.TakeDigits(2, 2) && date.AtEnd()) {
      return true;
    }
  }
  Scanner scan(text);
  if (!(scan.TakeDigits(4, 4) && scan.Take("-") && scan.TakeDigits(1, 2) && scan.Take("-") &&
        scan.TakeDigits(1, 2))) {
    return false;
  }
  if (!scan.Take("Tt") && scan.TakeRun(kBlanks) == 0) return false;
  if (!(scan.TakeDigits(1, 2) && scan.Take(":") && scan.TakeDigits(2, 2) && scan.Take(":") &&
        scan.TakeDigits(2, 2))) {
    return false;
  }
  if (scan.Take(".")) scan.TakeRun(kDigits);
  return TakeZoneAndEnd(scan);
}

bool IsBase60Form(std::string_view text) {
  Scanner scan(text);
  scan.Take("-+");
  if (!scan.Take(kDigits)) return false;
  scan.TakeRun("0123456789_");
  std::size_t groups = 0;
  while (scan.Take(":")) {
    // [0-5]?[0-9]: one digit, or two whose first is at most 5.
    const bool low_first = scan.Peek("012345");
    const std::size_t count = scan.TakeRun(kDigits);
    if (count == 0 || count > 2 || (count == 2 && !low_first)) return false;
    ++groups;
  }
  if (groups == 0) return false;
  if (scan.Take(".")) scan.TakeRun("0123456789_");
  return scan.AtEnd();
}
