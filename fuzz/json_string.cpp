// Fuzzes the JSON string writer: valid UTF-8, valid JSON, and the input back where it was valid.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "checks.hpp"
#include "report/json_string.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string out = "[";  // text already in the buffer must stay untouched
  AppendJSONString(out, input);
  fuzzcheck::Require(out.starts_with("[\""), "writer changed the text before it", out);
  const std::string_view written = std::string_view(out).substr(1);
  fuzzcheck::Require(fuzzcheck::IsValidUTF8(written), "JSON string is not valid UTF-8", written);
  for (char c : written) {
    fuzzcheck::Require(static_cast<unsigned char>(c) >= 0x20, "raw control byte in JSON", written);
    fuzzcheck::Require(c != '<' && c != '>' && c != '&', "HTML-significant byte in JSON", written);
  }

  const nlohmann::json parsed = nlohmann::json::parse(written, nullptr, false);
  fuzzcheck::Require(!parsed.is_discarded() && parsed.is_string(), "not a JSON string", written);
  if (fuzzcheck::IsValidUTF8(input)) {
    fuzzcheck::Require(parsed.get<std::string>() == input, "JSON string does not parse back",
                       written);
  }
  return 0;
}
