// Fuzzes the terminal's background-colour reply and the COLORFGBG value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checks.hpp"
#include "report/background.hpp"
#include "report/background_query.hpp"
#include "report/terminal.hpp"

namespace {

// A terminal that answers with the fuzzer's bytes and then stays silent.
class ScriptedTerminal final : public Terminal {
 public:
  // Keeps only a view, so the bytes must outlive the terminal; here they are the fuzzer's input,
  // which lasts for the whole call.
  explicit ScriptedTerminal(std::string_view replies) : replies_(replies) {}
  bool InForegroundProcessGroup() override { return true; }
  bool EnterQueryMode() override {
    ++entered_;
    return true;
  }
  void RestoreMode() override { ++restored_; }
  void Write(std::string_view) override {}
  // Ignores its argument and does not wait: once the bytes are used up, each further call returns
  // nullopt at once.
  std::optional<char> ReadByte(int) override {
    if (next_ >= replies_.size()) return std::nullopt;
    return replies_[next_++];
  }
  // Compares counts only, so it also holds when query mode was never entered (0 and 0).
  bool Balanced() const { return entered_ == restored_; }

 private:
  std::string_view replies_;
  std::size_t next_ = 0;
  int entered_ = 0;
  int restored_ = 0;
};

bool InRange(const RGB& color) {
  for (int channel : {color.red, color.green, color.blue}) {
    if (channel < 0 || channel > 255) return false;
  }
  return true;
}

// COLORFGBG names a palette entry by its last ";"-separated field, a decimal 0..255.
void CheckColorFGBG(std::string_view value) {
  const std::optional<RGB> color = ColorFromFGBG(value);
  if (!color) return;
  const std::size_t separator = value.rfind(';');
  fuzzcheck::Require(separator != std::string_view::npos, "COLORFGBG accepted without ;", value);
  const std::string_view field = value.substr(separator + 1);
  // The empty field needs its own test, since find_first_not_of finds nothing in it either and
  // std::stoi would throw on it.
  fuzzcheck::Require(!field.empty() && field.find_first_not_of("0123456789") == field.npos,
                     "COLORFGBG accepted a field that is not a number", value);
  // Leading zeros are dropped so that the length test counts significant digits: "0;007" leaves
  // "7", and a field of zeros such as "000" becomes "0".
  const std::size_t first = field.find_first_not_of('0');
  const std::string_view digits = first == field.npos ? "0" : field.substr(first);
  // The length is tested first, which keeps std::stoi to at most 999; a long run of digits would
  // make it throw out_of_range.
  fuzzcheck::Require(digits.size() <= 3 && std::stoi(std::string(digits)) <= 255,
                     "COLORFGBG accepted an index above 255", value);
  fuzzcheck::Require(*color == PaletteColor(std::stoi(std::string(digits))),
                     "COLORFGBG colour is not the palette entry", value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckColorFGBG(input);

  ScriptedTerminal reader(input);
  if (const std::optional<std::string> reply = ReadTerminalReply(reader)) {
    // At most 26 bytes up to its end; the second byte of an ESC "\" end may follow.
    const std::size_t longest = reply->ends_with("\x1b\\") ? 27 : 26;
    // The minimum of three bytes also covers the two positions that the next check reads.
    fuzzcheck::Require(reply->size() >= 3 && reply->size() <= longest, "reply length", *reply);
    fuzzcheck::Require((*reply)[0] == '\x1b' && ((*reply)[1] == ']' || (*reply)[1] == '['),
                       "reply does not start with ESC ] or ESC [", *reply);
    fuzzcheck::Require(input.starts_with(*reply), "reply is not what the terminal sent", *reply);
  }

  if (const std::optional<RGB> color = ParseBackgroundReply(input)) {
    // The prefix checked below has 9 bytes, three four-digit channels with two slashes have 14,
    // and the end is one byte (BEL) or two (ESC "\"): 24 or 25.
    fuzzcheck::Require(input.size() == 24 || input.size() == 25, "reply length", input);
    fuzzcheck::Require(input.starts_with("\x1b]11;rgb:"), "reply prefix", input);
    fuzzcheck::Require(InRange(*color), "colour channel out of range", input);
  }

  // A fresh terminal, because reading the reply above may have used up bytes of the first one.
  ScriptedTerminal terminal(input);
  if (const std::optional<RGB> color = QueryBackgroundColor(terminal)) {
    fuzzcheck::Require(InRange(*color), "colour channel out of range", input);
  }
  // Stands outside the branch, so a query that yields no colour must restore the terminal too.
  fuzzcheck::Require(terminal.Balanced(), "terminal modes not restored", input);
  return 0;
}
