// Copies of test programs in a folder every user may enter.
#include "support/program_copy.hpp"

#include <filesystem>

namespace testsupport {

ProgramCopyForAnyUser::ProgramCopyForAnyUser(const std::string& program)
    : path_(dir_.path() + "/" + std::filesystem::path(program).filename().string()) {
  namespace fs = std::filesystem;
  constexpr fs::perms kOpen = fs::perms::owner_all | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec;
  fs::permissions(dir_.path(), kOpen);
  fs::copy_file(program, path_);
  fs::permissions(path_, kOpen);
}

}  // namespace testsupport
