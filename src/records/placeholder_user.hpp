// The account record that stands in for a member name the directory has no account for.
#pragma once

#include <string>
#include <string_view>

#include "records/records.hpp"

// The only object class of a placeholder account.
inline constexpr std::string_view kPlaceholderObjectClass = "nonExistingAccount";

// The display name of a placeholder account: U+1F47B, a space, "Non-Existing Account".
inline constexpr std::string_view kPlaceholderDisplayName = "\U0001F47B Non-Existing Account";

// Returns the placeholder account for `name`: DN and CN are the name, both time stamps are
// the Unix epoch held in the local zone, and the mail and principal name are empty. Never fails.
User MakePlaceholderUser(std::string_view name);

// Returns true when `user` has exactly one object class and it is "nonExistingAccount"; an
// account that lists that class among others is an ordinary account.
bool IsPlaceholderUser(const User& user);
