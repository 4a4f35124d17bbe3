// Tests that control characters from outside text become visible \xHH escapes.
#include "text/control_characters.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ControlCharactersTest, EscapesC0DelAndC1ButKeepsTabAndLineFeed) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  constexpr Case kCases[] = {
      {"plain text", "plain text"},
      {"tab\there\nnext", "tab\there\nnext"},
      {"\x1b[2J", "\\x1b[2J"},
      {"a\r\nb", "a\\x0d\nb"},
      {std::string_view("nul\0x", 5), "nul\\x00x"},
      {"bell\x07", "bell\\x07"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b" "31m", "\\x9b31m"},          // C1 CSI as a code point
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\x80\\x9f\xc2\xa0"},  // U+00A0 is no control
      {"\xe6\xbc\xa2\xe5\xad\x97", "\xe6\xbc\xa2\xe5\xad\x97"},
      {"bad\xff\x9b", "bad\xff\x9b"},          // invalid bytes are kept, not decoded
  };
  for (const Case& c : kCases) EXPECT_EQ(EscapeControlCharacters(c.in), c.want) << c.in;
}

}  // namespace
