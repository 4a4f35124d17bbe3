// Starting a thread without letting its failure end the process.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "common/error.hpp"

// Starts `work` on a new thread. When the system refuses one (as under a process limit), the
// error says so in the system's words: "cannot start a thread: Resource temporarily
// unavailable".
Result<std::thread> StartThread(std::function<void()> work);
