// Running a step of the client's set-up with "/" as its working directory.
#pragma once

#include <functional>

#include "common/error.hpp"

// Runs `step` on a thread of its own whose working directory is "/" and waits for it to end.
// Where the system lets a thread have a working directory of its own, the process's working
// directory never changes; where it does not (unshare refused, as in containers), the whole
// process moves to "/" for good. Either way the old one may be one the user cannot even search.
// Fails, without running `step`, with "cannot start a thread: ..." or, when even "/" cannot
// be entered, "cannot leave the working directory: ...".
Result<void> RunInRootDirectory(const std::function<void()>& step);
