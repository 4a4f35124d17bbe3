// Tests decoding of configuration documents: keys, value forms, type and syntax errors.
#include "config/yaml_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

// The record every case decodes into, so that changes and resets are visible.
Config BaseConfig() {
  // No field is empty or zero, so a reset to "" or 0 shows up as a change. The values are given by
  // position and must follow the order of the members of Config. A document that sets a field to
  // the value it already has here shows no change.
  return Config{"srv", 389, "dn", "pw", "-", ";"};
}

// The fields that differ from BaseConfig, as "key=value" separated by spaces.
std::string Changes(const Config& config) {
  const Config base = BaseConfig();
  std::string changes;
  // A separator goes in front of each entry but the first, so the text has no space at either end:
  // a changed name and port give "servername=b serverport=1". An unchanged field adds nothing, and
  // a decode without effect gives "".
  auto note = [&](std::string_view key, const std::string& value, bool changed) {
    if (!changed) return;
    if (!changes.empty()) changes += ' ';
    changes += std::string(key) + "=" + value;
  };
  // The order of these calls, not the order of keys in the document, fixes the order in the
  // expected texts. A document that sets binddn before servername is still expected as
  // "servername=... binddn=...".
  note("servername", config.Servername, config.Servername != base.Servername);
  // The port is written in decimal whatever its form in the document, so 0x27C is expected as
  // serverport=636.
  note("serverport", std::to_string(config.ServerPort), config.ServerPort != base.ServerPort);
  note("binddn", config.BindDN, config.BindDN != base.BindDN);
  note("bindpassword", config.BindPassword, config.BindPassword != base.BindPassword);
  note("emptystringindicator", config.EmptyStringIndicator,
       config.EmptyStringIndicator != base.EmptyStringIndicator);
  note("fieldseparator", config.FieldSeparator, config.FieldSeparator != base.FieldSeparator);
  return changes;
}

// The members are views and own nothing. Text built at run time has to live until Check returns,
// which a temporary inside the call to Check does.
struct Case {
  std::string_view content;
  std::string_view changes;  // fields changed afterwards, see Changes
  std::string_view error;    // the whole error text, or empty for success
};

// Decodes into a fresh record, so no row sees the effects of another. Error and changes are both
// compared for every row, because a document with type errors still applies its other values. Both
// checks are EXPECT, so one failure hides neither the other check nor the later rows.
void Check(const Case& c) {
  Config config = BaseConfig();
  const auto result = DecodeConfigYAML(c.content, config);
  // Success is turned into an empty text, which lets one comparison cover the rows that decode and
  // the rows that fail. The error text is read only when there is an error.
  EXPECT_EQ(result ? std::string() : result.error().text, c.error) << c.content;
  EXPECT_EQ(Changes(config), c.changes) << c.content;
}

constexpr std::string_view kUnmarshal = "yaml: unmarshal errors:\n  line 1: cannot unmarshal ";

TEST(YAMLDecoderTest, AppliesDocumentRules) {
  // Two block forms differ in what they keep: "|" holds on to line breaks and extra indentation,
  // giving "line one\n line two\n", while ">-" joins its lines with a space and drops the last
  // break, giving "folded text". An anchor can be referenced only once its node is complete, so
  // [*a] inside the node anchored as a is an unknown anchor.
  const Case cases[] = {
      // No document at all, or a document of only a null: nothing changes.
      {"", "", ""},
      {"  \n\n", "", ""},
      {"# only a comment\n  # and another\n", "", ""},
      {"---\n", "", ""},
      {"--- ~\n", "", ""},
      // Only the first document counts.
      {"servername: a\n---\nservername: b\n", "servername=a", ""},
      {"servername: a\n...\n--- [unclosed\n", "servername=a", ""},
      // Keys: exact, case-sensitive, unknown ones ignored with whatever they hold.
      {"ServerName: x\nSERVERPORT: 1\nother: {a: [1, {b: c}]}\nlist: [x]\n", "", ""},
      {"? [servername]\n: x\n", "", ""},
      {"\"servername\": quoted-key\n", "servername=quoted-key", ""},
      // Repeated keys are applied each time; the last stays.
      {"servername: a\nserverport: 1\nservername: b\n", "servername=b serverport=1", ""},
      // Nulls reset fields.
      {"servername:\nserverport: ~\nbinddn: null\nbindpassword: Null\n"
       "emptystringindicator: NULL\nfieldseparator: !!null\n",
       "servername= serverport=0 binddn= bindpassword= emptystringindicator= fieldseparator=",
       ""},
      // Text fields take the text as written, whatever it would resolve to.
      {"binddn: yes\nemptystringindicator: 0\nservername: 0x1F\nfieldseparator: 1_000\n",
       "servername=0x1F binddn=yes emptystringindicator=0 fieldseparator=1_000", ""},
      {"bindpassword: 2001-12-14\n", "bindpassword=2001-12-14", ""},
      {"binddn: \"~\"\nbindpassword: ''\n", "binddn=~ bindpassword=", ""},
      {"bindpassword: 'it''s: #1'\nbinddn: \"a\\tb\\u2205\"\n",
       "binddn=a\tb\u2205 bindpassword=it's: #1", ""},
      {"bindpassword: |\n  line one\n   line two\nbinddn: >-\n  folded\n  text\n",
       "binddn=folded text bindpassword=line one\n line two\n", ""},
      {"binddn: !!int 5\nservername: !custom host\n", "servername=host binddn=5", ""},
      {"servername: ∅ and ünïcode\n", "servername=∅ and ünïcode", ""},
      // Anchors and aliases.
      {"a: &port 636\nb: &name host\nserverport: *port\nservername: *name\n",
       "servername=host serverport=636", ""},
      {"k: &key binddn\n*key : through-alias\n", "binddn=through-alias", ""},
      {"servername: *nope\n", "", "yaml: line 1: unknown anchor 'nope' referenced"},
      {"x: &a [*a]\n", "", "yaml: line 1: unknown anchor 'a' referenced"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(YAMLDecoderTest, ResolvesPortNumbers) {
  // Prefixes choose the base: 01174 is octal, 512 + 64 + 56 + 4 = 636, while 08 is no octal number
  // and gives 8. Fractions are cut off, not rounded, so 636.99 gives 636 and .5 gives 0. The
  // decoder accepts all values up to 18446744073709551615; the limit of 65535 is applied later, by
  // ServerURL. The last row sets the base value 389 and so shows no change.
  const Case cases[] = {
      {"serverport: 636", "serverport=636", ""},
      {"serverport: 0x27C", "serverport=636", ""},
      {"serverport: 0X27c", "serverport=636", ""},
      {"serverport: 0o1174", "serverport=636", ""},
      {"serverport: 01174", "serverport=636", ""},
      {"serverport: 0b1001111100", "serverport=636", ""},
      {"serverport: +636", "serverport=636", ""},
      {"serverport: 6_3_6", "serverport=636", ""},
      {"serverport: 636.0", "serverport=636", ""},
      {"serverport: 636.99", "serverport=636", ""},
      {"serverport: 6.36e2", "serverport=636", ""},
      {"serverport: 1e3", "serverport=1000", ""},
      {"serverport: .5", "serverport=0", ""},
      {"serverport: 08", "serverport=8", ""},
      {"serverport: 0", "serverport=0", ""},
      {"serverport: -0", "serverport=0", ""},
      {"serverport: 18446744073709551615", "serverport=18446744073709551615", ""},
      {"serverport: 0xFFFFFFFFFFFFFFFF", "serverport=18446744073709551615", ""},
      {"serverport: +9223372036854775808", "serverport=9223372036854775808", ""},
      {"serverport: !!int 0x10", "serverport=16", ""},
      {"serverport: !!float 636", "serverport=636", ""},
      {"serverport: 389", "", ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(YAMLDecoderTest, RejectsValuesThatAreNoPort) {
  // Has no field for changes, since a rejected value must leave the record as it was.
  struct ErrorCase {
    std::string_view content;
    std::string_view message;  // after "line 1: cannot unmarshal "
  };
  // The message names the type the value resolved to and its text as written. Text of up to 10
  // bytes is shown whole; longer text is cut to 7 bytes and "...". The cut counts bytes, not
  // characters: four ∅ are 12 bytes, so two whole ones and the first byte of the third remain.
  // Sequences and mappings show only their type. The target is uint for the port, string for the
  // text fields and Config when the document itself is no mapping.
  const ErrorCase cases[] = {
      {"serverport: \"636\"", "!!str `636` into uint"},
      {"serverport: '636'", "!!str `636` into uint"},
      {"serverport: !!str 636", "!!str `636` into uint"},
      {"serverport: -1", "!!int `-1` into uint"},
      {"serverport: -0x10", "!!int `-0x10` into uint"},
      {"serverport: 18446744073709551616", "!!float `1844674...` into uint"},
      {"serverport: +18446744073709551615", "!!float `+184467...` into uint"},
      {"serverport: 1.8446744073709552e19", "!!float `1.84467...` into uint"},
      {"serverport: 0xFFFFFFFFFFFFFFFFF", "!!str `0xFFFFF...` into uint"},
      {"serverport: 1e400", "!!str `1e400` into uint"},
      {"serverport: -0.5", "!!float `-0.5` into uint"},
      {"serverport: .inf", "!!float `.inf` into uint"},
      {"serverport: -.Inf", "!!float `-.Inf` into uint"},
      {"serverport: .NaN", "!!float `.NaN` into uint"},
      {"serverport: yes", "!!bool `yes` into uint"},
      {"serverport: Off", "!!bool `Off` into uint"},
      {"serverport: y", "!!bool `y` into uint"},
      {"serverport: abc", "!!str `abc` into uint"},
      {"serverport: 0x", "!!str `0x` into uint"},
      {"serverport: 0b2", "!!str `0b2` into uint"},
      {"serverport: 1:20", "!!str `1:20` into uint"},
      {"serverport: 2001-12-14", "!!timestamp `2001-12-14` into uint"},
      {"serverport: 2001-12-14t21:59:43.10-05:00", "!!timestamp `2001-12...` into uint"},
      {"serverport: 2001-12-14 21:59:43.10 Z", "!!timestamp `2001-12...` into uint"},
      {"serverport: 2001-1-14", "!!str `2001-1-14` into uint"},
      {"serverport: !!int 1.5", "!!int `1.5` into uint"},
      {"serverport: !port 1", "!port `1` into uint"},
      {"serverport: [636]", "!!seq into uint"},
      {"serverport: {a: 1}", "!!map into uint"},
      {"serverport: \"abcdefghij\"", "!!str `abcdefghij` into uint"},
      {"serverport: \"abcdefghijk\"", "!!str `abcdefg...` into uint"},
      {"serverport: \"∅∅∅∅\"", "!!str `∅∅\xe2...` into uint"},
      {"binddn: [a]", "!!seq into string"},
      {"binddn: {}", "!!map into string"},
      {"- a\n- b\n", "!!seq into Config"},
      {"just text", "!!str `just text` into Config"},
      {"12345678901", "!!int `1234567...` into Config"},
  };
  for (const ErrorCase& c : cases) {
    // The joined text is a temporary that lives to the end of this statement, so the view Check
    // receives stays valid during the call. The empty changes assert that the port is still 389
    // after the error.
    Check({c.content, "", std::string(kUnmarshal) + std::string(c.message)});
  }
}

TEST(YAMLDecoderTest, CollectsTypeErrorsInDocumentOrderAndAppliesTheRest) {
  Check({"serverport: yes\nservername: ok\nbinddn:\n  nested: map\nbindpassword: secret\n",
         "servername=ok bindpassword=secret",
         "yaml: unmarshal errors:\n"
         "  line 1: cannot unmarshal !!bool `yes` into uint\n"
         "  line 4: cannot unmarshal !!map into string"});
  // An alias reports the line of the node it refers to.
  Check({"list: &l [1]\n\nbinddn: *l\n", "",
         "yaml: unmarshal errors:\n  line 1: cannot unmarshal !!seq into string"});
}

TEST(YAMLDecoderTest, ReportsSyntaxErrorsWithTheReadersLine) {
  const Case cases[] = {
      {"servername: [a\n", "", "yaml: line 1: did not find expected ',' or ']'"},
      // Nothing of a document with a syntax error is applied.
      {"servername: a\nbinddn\n", "", "yaml: line 3: could not find expected ':'"},
      {"servername: 'unterminated\n", "", "yaml: line 2: found unexpected end of stream"},
      {"servername: a\n  binddn: b\n", "",
       "yaml: line 2: mapping values are not allowed in this context"},
      {"a:\n  - b\n c: d\n", "", "yaml: line 2: did not find expected key"},
      // Problems that the reader places on the first line, or nowhere, carry no line.
      {"servername: a: b\n", "", "yaml: mapping values are not allowed in this context"},
      {"\tservername: x\n", "", "yaml: found character that cannot start any token"},
      {"binddn: \"bad \\q escape\"\n", "", "yaml: found unknown escape character"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(YAMLDecoderTest, RejectsBinaryAndNonUTF8Content) {
  // The first row needs its explicit length: built from the pointer alone, the view would end at
  // the leading zero byte and be an empty document, which decodes without error. In the third row
  // \xc3 opens a two-byte character, and \x28 is no continuation byte.
  const Case cases[] = {
      {std::string_view("\x00\x01\x02", 3), "", "yaml: control characters are not allowed"},
      {"servername: \x1b[31mred\n", "", "yaml: control characters are not allowed"},
      {"servername: \xc3\x28\n", "", "yaml: invalid trailing UTF-8 octet"},
      // A UTF-16 byte order mark is no UTF-8.
      {"\xff\xfes\x00", "", "yaml: invalid leading UTF-8 octet"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(YAMLDecoderTest, SurvivesGarbageAndDeepNesting) {
  // The fixed seed gives the same documents on each run with the same standard library, so a
  // failure can be repeated.
  std::mt19937 random(20240613);
  // Draws int and casts afterwards, because the standard does not allow char as the type of this
  // distribution.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 300; ++round) {
    std::string content(256, '\0');
    for (char& c : content) c = static_cast<char>(byte(random));
    Config config;
    const auto result = DecodeConfigYAML(content, config);
    // Either outcome is accepted for random bytes. What counts is that the decoder returns, and
    // that any error carries the usual prefix.
    if (!result) {
      EXPECT_TRUE(result.error().text.starts_with("yaml: ")) << result.error().text;
    }
  }
  Config config = BaseConfig();
  // 5,000 levels stay below the nesting limit of 10,000, so the document is read to its end and
  // the only complaint is that a sequence is no string.
  const std::string nested = "binddn: " + std::string(5000, '[') + std::string(5000, ']');
  EXPECT_EQ(DecodeConfigYAML(nested, config).error().text,
            std::string(kUnmarshal) + "!!seq into string");
}

}  // namespace
