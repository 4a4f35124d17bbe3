// Writes diagnostics to standard error; a fatal one ends the process.
#include "common/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

void LogWarning(std::string_view message) {
  std::string line(message);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void LogFatal(std::string_view message) {
  LogWarning(message);
  std::exit(1);
}
