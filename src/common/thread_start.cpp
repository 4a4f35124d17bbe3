// Turns the exception of a thread that cannot start into an error value.
#include "common/thread_start.hpp"

#include <system_error>
#include <utility>

Result<std::thread> StartThread(std::function<void()> work) {
  try {
    return std::thread(std::move(work));
  } catch (const std::system_error& failure) {
    return std::unexpected(Error::Plain("cannot start a thread: " + failure.code().message()));
  }
}
