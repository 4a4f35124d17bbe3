// Fuzzes the filter builders: escaped values decode back and carry no filter syntax.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.hpp"
#include "directory/filters.hpp"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes an assertion value by RFC 4515: "\" and two hex digits stand for one byte; a
// bare "*", "(", ")", "\" or NUL is filter syntax and may not appear.
std::string DecodeAssertionValue(std::string_view value) {
  std::string decoded;
  for (std::size_t pos = 0; pos < value.size(); ++pos) {
    const char c = value[pos];
    fuzzcheck::Require(c != '*' && c != '(' && c != ')' && c != '\0', "unescaped filter syntax",
                       value);
    if (c != '\\') {
      decoded.push_back(c);
      continue;
    }
    fuzzcheck::Require(pos + 2 < value.size(), "cut escape", value);
    const int high = HexValue(value[pos + 1]), low = HexValue(value[pos + 2]);
    fuzzcheck::Require(high >= 0 && low >= 0, "backslash without two hex digits", value);
    decoded.push_back(static_cast<char>(high * 16 + low));
    pos += 2;
  }
  return decoded;
}

// Parentheses of a filter built around an escaped value pair up and enclose everything.
void CheckBalanced(std::string_view filter) {
  int depth = 0;
  for (std::size_t pos = 0; pos < filter.size(); ++pos) {
    if (filter[pos] == '(') ++depth;
    if (filter[pos] == ')') --depth;
    fuzzcheck::Require(depth > 0 || pos + 1 == filter.size(), "filter ends early", filter);
  }
  fuzzcheck::Require(depth == 0, "unbalanced filter", filter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string escaped = EscapeFilterValue(input);
  fuzzcheck::Require(DecodeAssertionValue(escaped) == input, "escaped value decodes differently",
                     escaped);
  for (unsigned char c : escaped) {
    fuzzcheck::Require(c < 0x80, "escaped value holds a byte above 0x7f", escaped);
  }
  for (const std::string& filter :
       {QueryGroupsFilter(input), QueryGroupWildcardFilter(input), QueryGroupMembersFilter(input),
        QueryMemberInfoFilter(input)}) {
    fuzzcheck::Require(filter.find(escaped) != std::string::npos, "filter lacks the value",
                       filter);
    CheckBalanced(filter);
  }
  return 0;
}
