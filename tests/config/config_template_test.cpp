// Tests the configuration template and the quoting of texts in emitted configurations.
#include "config/config_template.hpp"

#include <gtest/gtest.h>

#include <string>

#include "config/yaml_decoder.hpp"

namespace {

// Checks that configurations are written as YAML which stays readable and decodes to the same
// values. The template is compared with this exact text, then decoded again with a password filled
// in. The other tests encode Config objects directly, covering the choice of quotes, round trips
// of awkward texts, omitted fields and the error for invalid UTF-8.
constexpr std::string_view kTemplate =
    "servername: ldap.example.org\n"
    "serverport: 636\n"
    "binddn: uid=EDIT-THIS-ENTRY,ou=ProxyUser,ou=IDM,dc=example,dc=org\n"
    "bindpassword: insert your password here\n"
    "emptystringindicator: ∅\n";

// The round-trip tests see only the fields compared here, so a new Config field must be added or
// its loss goes unnoticed.
bool SameConfig(const Config& a, const Config& b) {
  return a.Servername == b.Servername && a.ServerPort == b.ServerPort && a.BindDN == b.BindDN &&
         a.BindPassword == b.BindPassword && a.EmptyStringIndicator == b.EmptyStringIndicator &&
         a.FieldSeparator == b.FieldSeparator;
}

TEST(ConfigTemplateTest, IsFiveUnquotedLines) {
  const auto text = ConfigTemplateYAML();
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(*text, kTemplate);
}

TEST(ConfigTemplateTest, DecodesBackWithARealPassword) {
  auto text = ConfigTemplateYAML();
  ASSERT_TRUE(text);
  const std::string placeholder = "insert your password here";
  // Were the placeholder missing from the template, find would give npos and replace would throw
  // std::out_of_range.
  text->replace(text->find(placeholder), placeholder.size(), "s3cret pass");
  Config config;
  // A value set beforehand shows that decoding leaves keys absent from the text untouched.
  config.FieldSeparator = "stale";
  ASSERT_TRUE(DecodeConfigYAML(*text, config));
  Config want;
  want.Servername = "ldap.example.org";
  want.ServerPort = 636;
  want.BindDN = "uid=EDIT-THIS-ENTRY,ou=ProxyUser,ou=IDM,dc=example,dc=org";
  want.BindPassword = "s3cret pass";
  want.EmptyStringIndicator = "∅";
  want.FieldSeparator = "stale";  // the template names no field separator
  EXPECT_TRUE(SameConfig(config, want));
}

TEST(ConfigTemplateTest, QuotesOnlyWhatNeedsQuotes) {
  struct Case {
    std::string_view text;
    std::string_view line;  // how the value is written after "binddn: "
  };
  // Words and numbers that a YAML reader could take for another type get double quotes, even
  // "1:20.5", which ResolvePlainScalar keeps as text. A leading blank or ": " needs single quotes,
  // and a tab needs double ones for its escape. A text with line breaks becomes a literal block,
  // where "|-" means that no final break belongs to the value.
  const Case cases[] = {
      {"plain text, a=b", "plain text, a=b\n"},
      {"ünïcode ∅ 日本", "ünïcode ∅ 日本\n"},
      {"yes", "\"yes\"\n"},
      {"~", "\"~\"\n"},
      {"0x1F", "\"0x1F\"\n"},
      {"1:20.5", "\"1:20.5\"\n"},
      {".inf", "\".inf\"\n"},
      {"2001-12-14", "\"2001-12-14\"\n"},
      {" lead", "' lead'\n"},
      {"a: b", "'a: b'\n"},
      {"tab\there", "\"tab\\there\"\n"},
      {"two\nlines", "|-\n  two\n  lines\n"},
  };
  for (const Case& c : cases) {
    Config config;
    // Only this field is set, so the output is a single line: empty texts and port 0 are not
    // written.
    config.BindDN = std::string(c.text);
    const auto text = EncodeConfigYAML(config);
    ASSERT_TRUE(text) << c.text;
    EXPECT_EQ(*text, "binddn: " + std::string(c.line)) << c.text;
  }
}

TEST(ConfigTemplateTest, TrickyTextsReadBackUnchanged) {
  // 30 times "word " plus "end" gives 153 characters on one line, which must come back without
  // added line breaks.
  const std::string long_words = [] {
    std::string words;
    for (int i = 0; i < 30; ++i) words += "word ";
    return words + "end";
  }();
  // Groups of texts that lose their value when written plainly: those that resolve to other types,
  // those with YAML indicators or outer blanks, and those with line breaks or control characters.
  const std::string texts[] = {
      "yes", "No", "on", "OFF", "y", "~", "null", "NULL", "0", "-1", "+1", "0x1F", "0o17",
      "017", "08", "0b101", "1_000", "1.5", ".5", "1e3", ".inf", "-.Inf", ".nan", "1:20",
      "1:20.5", "-1:20:30", " lead", "trail ", "- dash", ":colon", "a: b", "a #b", "#hash",
      "'single'", "\"double\"", "[flow]", "{map}", "&anchor", "*alias", "!tag", "%percent",
      "@at", "`tick", "|pipe", ">gt", "? q", "---", "...", "--- x", "a\\b", "it's",
      "multi\nline", "multi\nline\n", "trailing breaks\n\n", " leading space\nline",
      "line\n trailing space \n", "tab\tinside", "cr\rinside", "ls\u2028inside",
      "nel\u0085inside", "ctl\x01inside", "∅", "日本語", long_words};
  for (const std::string& text : texts) {
    Config config;
    config.Servername = text;
    // The largest 64-bit value, 2^64 - 1, must survive as well.
    config.ServerPort = 18446744073709551615u;
    config.BindDN = text;
    config.BindPassword = text;
    config.EmptyStringIndicator = text;
    config.FieldSeparator = text;
    const auto encoded = EncodeConfigYAML(config);
    ASSERT_TRUE(encoded) << text;
    Config decoded;
    const auto result = DecodeConfigYAML(*encoded, decoded);
    ASSERT_TRUE(result) << text << "\n" << *encoded << result.error().text;
    EXPECT_TRUE(SameConfig(decoded, config)) << "[" << text << "] became [" << decoded.BindDN
                                             << "] through:\n" << *encoded;
  }
}

TEST(ConfigTemplateTest, LeavesOutEmptyTextsAndPortZero) {
  Config config;
  config.BindPassword = "only";
  EXPECT_EQ(EncodeConfigYAML(config), "bindpassword: only\n");
}

TEST(ConfigTemplateTest, ReportsInvalidUTF8AsYAMLError) {
  Config config;
  // The byte \xff never occurs in UTF-8. The space after it also ends the escape, which would
  // otherwise take in the "b" of "byte".
  config.BindDN = "bad \xff byte";
  const auto encoded = EncodeConfigYAML(config);
  ASSERT_FALSE(encoded);
  EXPECT_EQ(encoded.error().text, "yaml: invalid UTF-8 in a value");
}

}  // namespace
