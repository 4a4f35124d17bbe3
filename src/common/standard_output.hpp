// Standard output with checked writes: every report, help, version and completion text goes
// through std::cout, and this layer sees whether it arrived.
#pragma once

#include <string_view>

#include "common/error.hpp"

// Makes std::cout write to descriptor 1 with checked writes that keep the first failure; after
// it nothing more is written. `was_closed` says that descriptor 1 was closed when the process
// started (start-up put /dev/null there only to keep other files off it): then the first write
// fails as a write to a closed descriptor does, with EBADF, and a run with nothing to write
// stays quiet. Called once at start-up, before any output.
void CheckStandardOutputWrites(bool was_closed);

// Writes what std::cout still holds. Fails with "error writing to standard output: " and the
// cause (such as "No space left on device" or "Bad file descriptor") when a write failed. A
// reader that went away (a closed pipe, as after `| head`) is no failure: it asked for no
// more, so the rest is dropped.
Result<void> FlushStandardOutput();

// Writes `piece` to std::cout; a failure is kept for FlushStandardOutput. For reports that
// hand their text over in pieces.
void WriteStandardOutput(std::string_view piece);
