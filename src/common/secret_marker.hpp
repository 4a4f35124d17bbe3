// How a secret value, such as the password, is shown wherever it would otherwise appear.
#pragma once

#include <string_view>

// Stands in for the secret in help texts and in messages that would echo it.
inline constexpr std::string_view kSecretMarker = "*redacted*";
