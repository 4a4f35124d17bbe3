// Placeholder entry until the command tree lands: loads the configuration only.
#include "app/program.hpp"

#include "config/config.hpp"

int RunProgram(int, char**) {
  LoadStartupConfig();
  return 0;
}
