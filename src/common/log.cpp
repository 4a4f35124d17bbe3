// Writes diagnostics to standard error; a fatal one ends the process.
#include "common/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "text/control_characters.hpp"

namespace {

// Writes `text` and one line break to standard error, after whatever standard output holds.
void WriteLine(std::string text) {
  text.push_back('\n');
  std::cout.flush();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string_view WithoutFinalLineBreak(std::string_view message) {
  if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  return message;
}

}  // namespace

void LogWarning(std::string_view message) {
  WriteLine(EscapeDiagnosticText(WithoutFinalLineBreak(message)));
}

void LogFatal(std::string_view message) {
  LogWarning(message);
  std::exit(1);
}

void LogFatalLines(std::string_view message) {
  std::string shown;
  std::string_view rest = WithoutFinalLineBreak(message);
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
    shown += EscapeDiagnosticText(rest.substr(0, end));
    shown += '\n';
    rest.remove_prefix(end + 1);
  }
  shown += EscapeDiagnosticText(rest);
  WriteLine(std::move(shown));
  std::exit(1);
}
