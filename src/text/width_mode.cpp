// Locale rules for East Asian width: multi-byte character sets of CJK locales use wide cells.
#include "text/width_mode.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

// Settles the width mode by precedence: the forcing variable first, then the plain C and POSIX
// locales, then the character set named in the locale. That name is cut out, lower-cased and freed
// of its "@" modifier before it is looked up. A multi-byte set gives East Asian widths, except
// that a set starting with "u" also needs a Japanese, Korean or Chinese locale.
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The character set of `locale`: what follows "ll[l][_CC]." when the locale has that shape,
// otherwise the whole locale.
std::string_view CharacterSetOf(std::string_view locale) {
  std::size_t pos = 0;
  if (locale.size() < 2 || !IsLower(locale[0]) || !IsLower(locale[1])) return locale;
  pos = 2;
  if (pos < locale.size() && IsLower(locale[pos])) ++pos;
  if (pos < locale.size() && locale[pos] == '_') {
    if (pos + 2 >= locale.size() || !IsUpper(locale[pos + 1]) || !IsUpper(locale[pos + 2])) {
      return locale;
    }
    pos += 3;
  }
  // Returning the whole locale lets a bare set name work: "eucJP" has no dot after its first three
  // letters, comes back whole and is later matched as "eucjp".
  if (pos + 1 >= locale.size() || locale[pos] != '.') return locale;
  return locale.substr(pos + 1);
}

// The longest character of a character set, in bytes.
int LongestCharacter(std::string_view charset) {
  if (charset == "utf-8" || charset == "utf8") return 6;
  if (charset == "jis") return 8;
  if (charset == "eucjp") return 3;
  constexpr std::string_view kTwoByteSets[] = {"euckr", "euccn", "sjis",  "cp932", "cp51932",
                                               "cp936", "cp949", "cp950", "big5",  "gbk",
                                               "gb2312"};
  return std::ranges::find(kTwoByteSets, charset) != std::end(kTwoByteSets) ? 2 : 1;
}

}  // namespace

WidthMode DecideWidthMode(const EnvironmentLookup& env) {
  if (const std::string forced = env(kEastAsianWidthVariable); !forced.empty()) {
    return forced == "1" ? WidthMode::EastAsian : WidthMode::Normal;
  }
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = env(name);
    if (!locale.empty()) break;
  }
  if (locale == "POSIX" || locale == "C" || locale.starts_with("C.") || locale.starts_with("C-")) {
    return WidthMode::Normal;
  }
  std::string charset(CharacterSetOf(locale));
  std::ranges::transform(charset, charset.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // This test has to precede the cut at "@", which would remove the modifier:
  // "ja_JP.eucJP@cjk_narrow" stays Normal.
  if (charset.ends_with("@cjk_narrow")) return WidthMode::Normal;
  if (const std::size_t at = charset.find('@'); at != std::string::npos) charset.resize(at);

  const bool cjk_locale =
      locale.starts_with("ja") || locale.starts_with("ko") || locale.starts_with("zh");
  // UTF-8 counts as multi-byte but says nothing about the language, so "en_US.UTF-8" gives Normal
  // and "ja_JP.UTF-8" EastAsian.
  if (LongestCharacter(charset) > 1 && (!charset.starts_with('u') || cjk_locale)) {
    return WidthMode::EastAsian;
  }
  return WidthMode::Normal;
}
