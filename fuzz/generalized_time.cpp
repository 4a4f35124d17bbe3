// Fuzzes generalized time parsing: accepted texts have the strict form and survive RFC 3339.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.hpp"
#include "records/generalized_time.hpp"
#include "report/rfc3339_time.hpp"

namespace {

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The fraction of an accepted text as the RFC 3339 writer shows it: the first nine digits,
// trailing zeros removed, behind a "." unless nothing is left.
std::string ExpectedFraction(std::string_view fraction) {
  std::string digits(fraction.substr(0, 9));
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits.empty() ? "" : "." + digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = ParseGeneralizedTime(text);
  if (!parsed) return 0;

  // The strict form: YYYYMMDDhhmmss, an optional "." or "," with one or more digits, "Z".
  fuzzcheck::Require(text.size() >= 15 && AllDigits(text.substr(0, 14)) && text.back() == 'Z',
                     "accepted text is not YYYYMMDDhhmmss...Z", text);
  const std::string_view middle = text.substr(14, text.size() - 15);
  fuzzcheck::Require(middle.empty() || ((middle[0] == '.' || middle[0] == ',') &&
                                        AllDigits(middle.substr(1))),
                     "accepted text has a malformed fraction", text);
  fuzzcheck::Require(parsed->nanoseconds >= 0 && parsed->nanoseconds < 1'000'000'000,
                     "nanoseconds out of range", text);

  const auto written = FormatRFC3339(*parsed);
  fuzzcheck::Require(written.has_value(), "accepted time cannot be written", text);
  const std::string expected = std::string(text.substr(0, 4)) + "-" +
                               std::string(text.substr(4, 2)) + "-" +
                               std::string(text.substr(6, 2)) + "T" +
                               std::string(text.substr(8, 2)) + ":" +
                               std::string(text.substr(10, 2)) + ":" +
                               std::string(text.substr(12, 2)) +
                               ExpectedFraction(middle.empty() ? "" : middle.substr(1)) + "Z";
  fuzzcheck::Require(*written == expected, "RFC 3339 text does not match the input", *written);
  return 0;
}
