// Holds the build texts that CMake fixed when the build was configured.
#include "app/build_metadata.hpp"

#include "build_info.hpp"

std::map<std::string, std::string>& BuildMetadata() {
  static std::map<std::string, std::string> metadata;
  return metadata;
}

void StoreBuildMetadata() {
  BuildMetadata() = {{"version", build_info::kVersion},
                     {"commit", build_info::kCommit},
                     {"build date", build_info::kDate},
                     {"builtBy", build_info::kBuiltBy}};
}
