// The build texts attached to the program: release, source revision, build time, release tool.
#pragma once

#include <map>
#include <string>

// The process-wide map of build texts, keyed "version", "commit", "build date" and "builtBy";
// empty until StoreBuildMetadata runs. No output of the tool shows it.
std::map<std::string, std::string>& BuildMetadata();

// Fills BuildMetadata from the texts fixed when the program was built. Never fails.
void StoreBuildMetadata();
