// Gives one thread a working directory of its own, "/", for a step of the client's set-up.
#include "connection/root_directory_run.hpp"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "connection/thread_start.hpp"

Result<void> RunInRootDirectory(const std::function<void()>& step) {
  Result<void> result;
  std::exception_ptr failure;  // an exception of `step`, thrown again on this thread
  // Unsharing the file-system attributes gives this thread its own working directory: changing
  // it moves no other thread, and nothing has to change it back, which would fail when the
  // user cannot search the old one.
  auto thread = StartThread([&result, &failure, &step] {
    try {
      if (unshare(CLONE_FS) != 0 || chdir("/") != 0) {
        result = std::unexpected(Error::Plain(std::string("cannot leave the working directory: ") +
                                              std::strerror(errno)));
        return;
      }
      step();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (!thread) return std::unexpected(thread.error());
  thread->join();
  if (failure) std::rethrow_exception(failure);
  return result;
}
