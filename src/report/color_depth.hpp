// Decides how many colours standard output shows, from the colour variables and TERM.
#pragma once

#include "common/environment.hpp"
#include "report/style.hpp"

// Returns the colour depth for `env` (NO_COLOR, CLICOLOR, CLICOLOR_FORCE, CI,
// GOOGLE_CLOUD_SHELL, COLORTERM, TERM, TERM_PROGRAM) and whether standard output is a
// terminal. Never fails.
ColorDepth DecideColorDepth(const EnvironmentLookup& env, bool stdout_is_terminal);
