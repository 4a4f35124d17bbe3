// Gives one thread a working directory of its own, "/", for a step of the client's set-up.
#include "connection/root_directory_run.hpp"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "connection/thread_start.hpp"

Result<void> RunInRootDirectory(const std::function<void()>& step) {
  Result<void> result;
  // Unsharing the file-system attributes gives this thread its own working directory: changing
  // it moves no other thread, and nothing has to change it back, which would fail when the
  // user cannot search the old one.
  //
  // Containers often refuse unshare (the default seccomp profiles of Docker and Podman deny it
  // without CAP_SYS_ADMIN), whatever the error number. Then no thread can have a working
  // directory of its own, and going back to the old one is no option either: fchdir to a folder
  // the user cannot search fails too. So the whole process moves to "/" for good. Nothing after
  // the set-up depends on the working directory: the configuration files were read before, by
  // absolute paths, the client's files are read here, and the tool writes no files. Running the
  // step in the calling process rather than in a helper process is what keeps the client's
  // settings in this process's memory.
  auto thread = StartThread([&result, &step] {
    (void)unshare(CLONE_FS);  // on failure, chdir moves every thread of the process
    if (chdir("/") != 0) {
      result = std::unexpected(Error::Plain(std::string("cannot leave the working directory: ") +
                                            std::strerror(errno)));
      return;
    }
    step();
  });
  if (!thread) return std::unexpected(thread.error());
  thread->join();
  return result;
}
