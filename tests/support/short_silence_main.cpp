// The program as shipped, but with a silence bound of 2 seconds, so that tests of a server that
// stops making progress need not wait out the standard 120. Never installed.
#include <chrono>

#include "app/program.hpp"

int main(int argc, char** argv) { return RunProgram(argc, argv, std::chrono::seconds{2}); }
