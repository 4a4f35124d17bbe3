// Placeholder entry until the command tree lands.
#include "app/program.hpp"

int RunProgram(int, char**) { return 0; }
