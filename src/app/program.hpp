// The program entry: start-up, the command tree and its run on the process arguments.
#pragma once

// Runs the tool on the process arguments and returns the exit status.
int RunProgram(int argc, char** argv);
