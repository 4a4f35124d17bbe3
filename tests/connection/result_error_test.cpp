// Tests the texts of the LDAP client's errors.
#include "connection/result_error.hpp"

#include <gtest/gtest.h>

namespace {

// Pins down the wording and structure of the client's errors, and the rule that sorts them into
// server refusals and other failures. An error's text is a fixed prefix followed by the caller's
// text, and that text alone is kept as the cause. The numeric code travels inside the error and
// can still be found after wrapping, so the last test can classify errors without parsing their
// messages.
TEST(ResultErrorTest, NamesTheCodeAndKeepsTheDiagnosticAsCause) {
  struct Case {
    int code;
    const char* diagnostic;
    const char* want;
  };
  const Case kCases[] = {
      {49, "", "LDAP Result Code 49 \"Invalid Credentials\": "},
      {4, "partial", "LDAP Result Code 4 \"Size Limit Exceeded\": partial"},
      {76, "x", "LDAP Result Code 76 \"Failed because of a problem related to the virtual list view\": x"},
      {200, "refused", "LDAP Result Code 200 \"Network Error\": refused"},
      {4096, "", "LDAP Result Code 4096 \"Refresh Required\": "},
      {9, "odd", "LDAP Result Code 9 \"\": odd"},
      {207, "", "LDAP Result Code 207 \"\": "},
  };
  for (const auto& c : kCases) {
    Error error = LDAPResultError(c.code, c.diagnostic);
    EXPECT_EQ(error.text, c.want);
    // The cause must exist even when the diagnostic is empty, as in the rows for 49, 4096 and 207.
    // ASSERT ends the test here because the next line dereferences the pointer.
    ASSERT_NE(error.cause, nullptr);
    EXPECT_EQ(error.cause->text, c.diagnostic);
  }
}

TEST(ResultErrorTest, ReadErrorWrapsTheTransportText) {
  Error error = LDAPReadError("connection reset");
  EXPECT_EQ(error.text, "unable to read LDAP response packet: connection reset");
  ASSERT_NE(error.cause, nullptr);
  EXPECT_EQ(error.cause->text, "connection reset");
}

TEST(ResultErrorTest, TableHoldsEightyNames) {
  int named = 0;
  // The loop includes 4096 because that code has a name, while a code without one, such as 9,
  // gives an empty string and adds 0.
  for (int code = 0; code <= 4096; ++code) named += LDAPResultCodeName(code).empty() ? 0 : 1;
  EXPECT_EQ(named, 80);
  EXPECT_EQ(LDAPResultCodeName(206), "Empty password not allowed by the client");
  EXPECT_EQ(LDAPResultCodeName(121),
            "The identified operation does not support cancellation or the cancel operation "
            "cannot be performed");
}

// Whether the connection still works after a failed search is read from the code inside the
// error, wrapped or not, never from its words.
TEST(ResultErrorTest, ServerRefusalIsDecidedByTheCodeInside) {
  struct Case {
    const char* name;
    Error error;
    bool refusal;
  };
  // Codes 4, 32, 50 and the nameless 9 are refusals, but 84, 85 and 200 are not. The last row
  // copies the words of a code 4 error without carrying the code, so it must come out false.
  const Case kCases[] = {
      {"size limit", LDAPResultError(4, "partial"), true},
      {"no such object", LDAPResultError(32, ""), true},
      {"code without a name", LDAPResultError(9, ""), true},
      {"wrapped refusal", Error::Wrap("fetching range: ", LDAPResultError(50, "")), true},
      {"client timeout", LDAPResultError(85, "no answer"), false},
      {"client decoding", LDAPResultError(84, ""), false},
      {"network error", LDAPResultError(200, "refused"), false},
      {"broken connection", LDAPReadError("Can't contact LDAP server"), false},
      {"words alone", Error::Plain("LDAP Result Code 4 \"Size Limit Exceeded\": "), false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsServerRefusal(c.error), c.refusal) << c.name;
  EXPECT_EQ(LDAPResultError(49, "").result_code, 49);
}

}  // namespace
