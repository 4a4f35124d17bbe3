// Fuzzes control-character escaping of cells and diagnostics, and display width, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.hpp"
#include "text/control_characters.hpp"
#include "text/display_width.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string escaped = EscapeControlCharacters(input);
  fuzzcheck::RequireTerminalSafe(escaped, "escaped text holds a control character");
  fuzzcheck::RequireNoBidiControls(escaped, "escaped text holds a bidi control");

  // A diagnostic line keeps no TAB, CR or LF either, so it stays one line, and no bidi control.
  const std::string diagnostic = EscapeDiagnosticText(input);
  fuzzcheck::RequireTerminalSafe(diagnostic, "escaped diagnostic holds a control character");
  fuzzcheck::Require(diagnostic.find_first_of("\t\n") == std::string::npos,
                     "escaped diagnostic spans lines", diagnostic);
  fuzzcheck::RequireNoBidiControls(diagnostic, "escaped diagnostic holds a bidi control");
  // Escaping only adds text; it never drops bytes.
  fuzzcheck::Require(escaped.size() >= input.size(), "escaping lost bytes", escaped);

  // Widths never fail and stay within two cells per byte.
  for (WidthMode mode : {WidthMode::Normal, WidthMode::EastAsian}) {
    fuzzcheck::Require(DisplayWidth(input, mode) <= 2 * input.size(), "width too large", input);
    fuzzcheck::Require(DisplayWidth(escaped, mode) <= 2 * escaped.size(), "width too large",
                       escaped);
  }
  fuzzcheck::Require(VisibleWidth(input) <= 2 * input.size(), "visible width too large", input);
  return 0;
}
