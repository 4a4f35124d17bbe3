// Turns a failed directory lookup into the message the user sees, chosen by the error's kind.
#pragma once

#include <string>
#include <string_view>

#include "common/error.hpp"

// The command whose lookup failed; groups and members word some messages differently.
enum class LookupCommand { Groups, Members };

// The fatal message for `error`: by the first kind, in the order search failed, no results,
// parse failed, that the error or a cause inside it carries; "Unknown error: ..." otherwise.
// Shows the error's full text, except for no results, which shows `search_string`.
std::string LookupErrorMessage(const Error& error, LookupCommand command,
                               std::string_view search_string);

// Writes LookupErrorMessage as a fatal diagnostic and ends the process with status 1.
[[noreturn]] void ReportLookupError(const Error& error, LookupCommand command,
                                    std::string_view search_string);
