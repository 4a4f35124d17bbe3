// Finds the user's home directory and expands a leading "~" in paths with it.
#pragma once

#include <string>

#include "common/error.hpp"

// Returns `path` with a leading "~" replaced by the home directory, as a cleaned path;
// other paths unchanged. The home directory is looked up on first need and reused for the
// rest of the run. Fails with "cannot expand user-specific home dir" for "~user" forms,
// and with the text of the last lookup when no home directory can be found.
Result<std::string> ExpandHomeDirectory(const std::string& path);

// Like ExpandHomeDirectory, with `home` as the home directory.
Result<std::string> ExpandHomeDirectory(const std::string& path, const std::string& home);

// The home directory, looked up afresh: HOME when set and not empty, else the account
// database's entry for the current user, else what a shell reports. Fails with the text
// of the shell lookup when none yields a directory.
Result<std::string> FindHomeDirectory();

// The home directory as /bin/sh reports it, run without a terminal and our environment and
// given at most 10 seconds; the shell prints only an absolute HOME that it sets by itself.
// Fails with "blank output when reading home directory" when the shell prints nothing, or
// with a text naming why the shell could not run or finish.
Result<std::string> HomeFromShell();
