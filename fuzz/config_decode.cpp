// Fuzzes configuration decoding: any bytes, and documents with values of up to megabytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.hpp"
#include "config/config.hpp"
#include "config/yaml_decoder.hpp"

namespace {

bool SameConfig(const Config& a, const Config& b) {
  return a.Servername == b.Servername && a.ServerPort == b.ServerPort && a.BindDN == b.BindDN &&
         a.BindPassword == b.BindPassword && a.EmptyStringIndicator == b.EmptyStringIndicator &&
         a.FieldSeparator == b.FieldSeparator;
}

bool StartsWithLineNumber(std::string_view text) {
  if (!text.starts_with("line ")) return false;
  std::size_t pos = 5;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  return pos > 5 && text.substr(pos).starts_with(": ");
}

// The error forms the decoder documents: a list of value errors, each "  line N: ...", or
// one syntax problem "yaml: [line N: ]problem" on one line, which leaves `config` unchanged.
void CheckError(std::string_view text, const Config& before, const Config& after) {
  fuzzcheck::Require(text.starts_with("yaml: "), "error does not start with yaml:", text);
  constexpr std::string_view kValueErrors = "yaml: unmarshal errors:";
  if (text.starts_with(kValueErrors)) {
    std::string_view rest = text.substr(kValueErrors.size());
    fuzzcheck::Require(!rest.empty(), "value error list is empty", text);
    while (!rest.empty()) {
      fuzzcheck::Require(rest.starts_with("\n  "), "value error is not on its own line", rest);
      rest.remove_prefix(3);
      fuzzcheck::Require(StartsWithLineNumber(rest), "value error has no line number", rest);
      const std::size_t next = rest.find("\n  line ");
      rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
    }
    return;
  }
  fuzzcheck::Require(text.find('\n') == std::string_view::npos, "syntax error spans lines", text);
  fuzzcheck::Require(SameConfig(before, after), "syntax error changed the configuration", text);
}

// A first byte of 0xFF asks for a long value: the next byte picks the key, the one after it
// the repeated character, two more the length in kibibytes (up to 4 MiB), and the rest
// follows the value.
std::string Document(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  if (size < 5 || data[0] != 0xFF) return std::string(raw);
  static constexpr std::string_view kKeys[] = {"serverport", "servername", "binddn",
                                               "bindpassword", "emptystringindicator",
                                               "fieldseparator", "unknownkey"};
  const std::string_view key = kKeys[data[1] % std::size(kKeys)];
  const std::size_t length = ((std::size_t{data[3]} << 8 | data[4]) % 4096 + 1) * 1024;
  std::string document = std::string(key) + ": ";
  document.append(length, static_cast<char>(data[2]));
  document.append(raw.substr(5));
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string document = Document(data, size);
  const Config before = DefaultConfig();
  Config config = before;
  const Result<void> result = DecodeConfigYAML(document, config);
  if (!result) CheckError(result.error().text, before, config);
  return 0;
}
