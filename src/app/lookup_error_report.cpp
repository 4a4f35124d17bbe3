// Reports lookup failures by kind, so the user sees what went wrong in the words of the command.
#include "app/lookup_error_report.hpp"

#include "common/log.hpp"

std::string LookupErrorMessage(const Error& error, LookupCommand command,
                               std::string_view search_string) {
  if (error.Has(LookupErrorKind::ErrorLDAPSearchFailed)) {
    return (command == LookupCommand::Groups
                ? "Error searching ZELK-LDAP: "
                : "Error searching ZELK-LDAP for group memberships: ") +
           error.text;
  }
  if (error.Has(LookupErrorKind::ErrorNoLDAPSearchResults)) {
    return "No results found for »" + std::string(search_string) + "«";
  }
  if (error.Has(LookupErrorKind::ErrorLDAPParseFailed)) {
    return "Error parsing group entry: " + error.text;
  }
  return "Unknown error: " + error.text;
}

void ReportLookupError(const Error& error, LookupCommand command, std::string_view search_string) {
  LogFatal(LookupErrorMessage(error, command, search_string));
}
