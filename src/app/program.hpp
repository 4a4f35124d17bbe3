// The program entry: start-up, the command tree and its run on the process arguments.
#pragma once

#include <chrono>

#include "connection/connect.hpp"

// Runs the tool on the process arguments and returns the exit status. Every wait of the run's
// directory connection ends once the server has made no progress for `silence_bound`; only a
// test program passes another bound than the standard one.
int RunProgram(int argc, char** argv, std::chrono::seconds silence_bound = kAnswerSilenceBound);
