// Guards the process before anything else runs: its standard descriptors and its core dumps.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so no file or socket
// opened later (such as the directory connection) can become standard output or error.
// Returns whether standard output was closed, which /dev/null hides from then on.
bool OpenMissingStandardDescriptors();

// Turns core dumps off (a zero core size limit, and not dumpable), so the bind password never
// ends up in a core file, whichever source it comes from.
void DisableCoreDumps();

// Overwrites the text at `text` in the process's own argument memory with 'x' up to its
// terminating NUL, so /proc/PID/cmdline and ps no longer show it.
void BlankArgumentText(char* text);
