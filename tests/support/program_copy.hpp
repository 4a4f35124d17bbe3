// Copies of test programs in a folder every user may enter, for runs as another user: the
// build folder may lie below one that user cannot enter, such as root's home or a folder made
// by mktemp -d (both mode 0700).
#pragma once

#include <string>

#include "support/run_program.hpp"

namespace testsupport {

// A copy of `program` with mode 0755 in a fresh folder of mode 0755 below TMPDIR (or /tmp);
// the folder and the copy go with the object. Throws when the copy cannot be made.
class ProgramCopyForAnyUser {
 public:
  explicit ProgramCopyForAnyUser(const std::string& program);
  const std::string& path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace testsupport
