// Runs the real zelk-ldap-query binary on a pseudo-terminal, as a person at a terminal would,
// with a test side that can answer the background colour query.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.hpp"

namespace testsupport {

// What the program writes to ask the terminal for its background colour: OSC 11 with the
// string terminator, then a cursor position request.
inline constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\\x1b[6n";

// How a run meets its terminal.
struct TerminalRun {
  std::vector<std::string> args;
  Environment env;
  unsigned short columns = 100;  // the window size the terminal reports
  std::string stdin_file;        // when set, standard input reads this file, not the terminal
  std::string answer;            // typed on the terminal once the query arrives; empty: silence
  int signal = 0;                // sent to the program once the query arrives (after `answer`)
  // The window's new width once the query arrives (0: unchanged), as when a person resizes it.
  unsigned short resize_columns = 0;
  // What `answer`, `signal` and `resize_columns` wait for on the terminal instead of the
  // background query.
  std::string trigger;
  // Signals the program finds ignored when it starts, as under nohup.
  std::vector<int> ignored_signals;
  int timeout_seconds = 30;      // the run is killed after this long
  bool stderr_on_terminal = false;  // standard error on the terminal too, not a pipe
};

// What a run on a terminal wrote and how it ended.
struct TerminalResult {
  std::string out;  // everything written on the terminal, byte for byte (no LF to CR LF)
  std::string err;  // standard error, when it is a pipe (else it is part of `out`)
  int status = -1;  // exit status, or 128 + signal number when killed
  bool echo = false;       // the terminal's ECHO mode after the run
  bool canonical = false;  // the terminal's ICANON mode after the run
  std::string unread;      // what was typed on the terminal and left for the shell to read
};

// Runs the binary of this build in a new session whose controlling terminal is a fresh
// pseudo-terminal (echo and canonical input on, output not translated); standard output and,
// unless `stdin_file` is set, standard input are its slave side, and standard error too with
// `stderr_on_terminal`. Throws std::runtime_error when
// the terminal or the process cannot be created.
TerminalResult RunZelkOnTerminal(const TerminalRun& run);

}  // namespace testsupport
