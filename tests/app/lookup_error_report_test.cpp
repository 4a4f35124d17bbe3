// The messages for failed lookups, chosen by the kind the error or its causes carry.
#include "app/lookup_error_report.hpp"

#include <gtest/gtest.h>

#include "app/build_metadata.hpp"
#include "build_info.hpp"

namespace {

// Builds errors by hand, with and without causes, and checks the message chosen for each, so no
// directory is needed. Kinded makes an error without a cause, and Error::Wrap puts text and
// optionally a kind around one, which lets a case place the deciding kind on top or deeper down. A
// separate test covers the build metadata, which is stored before it is read.
Error Kinded(std::string text, LookupErrorKind kind) {
  return Error{std::move(text), kind, nullptr, std::nullopt};
}

TEST(LookupErrorReportTest, MessageFollowsTheFirstKindFoundInTheChain) {
  const Error search_failed =
      Kinded("LDAP Result Code 32 \"No Such Object\"", LookupErrorKind::ErrorLDAPSearchFailed);
  const Error no_results = Kinded("no results", LookupErrorKind::ErrorNoLDAPSearchResults);
  const Error parse_failed = Kinded("bad time", LookupErrorKind::ErrorLDAPParseFailed);
  // Wrapped without a kind of its own, so the right message can only come from looking into the
  // cause. The text still includes the "lookup: " prefix.
  const Error wrapped_search = Error::Wrap("lookup: ", search_failed);
  // Search failed is tested before no results, even when no results is the outer kind.
  const Error mixed =
      Error::Wrap("outer: ", search_failed, LookupErrorKind::ErrorNoLDAPSearchResults);
  struct Case {
    Error error;
    LookupCommand command;
    std::string want;
  };
  const Case kCases[] = {
      {search_failed, LookupCommand::Groups,
       "Error searching ZELK-LDAP: LDAP Result Code 32 \"No Such Object\""},
      {search_failed, LookupCommand::Members,
       "Error searching ZELK-LDAP for group memberships: LDAP Result Code 32 \"No Such Object\""},
      {wrapped_search, LookupCommand::Groups,
       "Error searching ZELK-LDAP: lookup: LDAP Result Code 32 \"No Such Object\""},
      {mixed, LookupCommand::Members,
       "Error searching ZELK-LDAP for group memberships: outer: LDAP Result Code 32 \"No Such "
       "Object\""},
      {no_results, LookupCommand::Groups, "No results found for »al*ce«"},
      {Error::Wrap("x: ", no_results), LookupCommand::Members, "No results found for »al*ce«"},
      {parse_failed, LookupCommand::Groups, "Error parsing group entry: bad time"},
      {parse_failed, LookupCommand::Members, "Error parsing group entry: bad time"},
      {Error::Plain("boom"), LookupCommand::Groups, "Unknown error: boom"},
      {Error::Wrap("a: ", Error::Plain("b")), LookupCommand::Members, "Unknown error: a: b"},
  };
  // The search string goes into every call but shows only in the no-results messages, with its
  // asterisk unchanged. The command matters only for failed searches, where members adds "for
  // group memberships".
  for (const auto& c : kCases) {
    EXPECT_EQ(LookupErrorMessage(c.error, c.command, "al*ce"), c.want) << c.error.text;
  }
}

TEST(BuildMetadataTest, HoldsTheFourBuildTextsUnderTheirKeys) {
  // Must run first, since it stores the texts that BuildMetadata returns below.
  StoreBuildMetadata();
  const std::map<std::string, std::string> want{{"version", "0.3.8"},
                                                {"commit", build_info::kCommit},
                                                {"build date", build_info::kDate},
                                                {"builtBy", build_info::kBuiltBy}};
  // Compares the whole map, so an additional key fails as well as a missing one. The version is
  // written out above, while the other three values come from build_info, so a new release needs a
  // change here.
  EXPECT_EQ(BuildMetadata(), want);
}

}  // namespace
