// A small command tree of its own that the framework tests run in-process.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/runner.hpp"
#include "support/environment_table.hpp"

namespace clitest {

// What the demo tree's options and actions wrote.
struct DemoState {
  // The starting values differ from the defaults declared in DemoApp, so a test can tell a default
  // that was stored from a field that was never written.
  std::string name = "stale";
  std::uint64_t count = 99;
  bool loud = true;
  bool upper = true;
  std::vector<std::string> calls;  // option and command actions, in the order they ran

  // "name=... count=... loud=0|1 upper=0|1 calls=a,b": one line to compare in tables.
  std::string Summary() const {
    std::string calls_text;
    // The comma goes in front of every entry but the first, so "loud" and "echo[x]" become
    // "loud,echo[x]".
    for (const auto& call : calls) calls_text += (calls_text.empty() ? "" : ",") + call;
    return "name=" + name + " count=" + std::to_string(count) + " loud=" + (loud ? "1" : "0") +
           " upper=" + (upper ? "1" : "0") + " calls=" + calls_text;
  }
};

// root "demo" with options name/n (text, DEMO_NAME), count (uint, DEMO_COUNT) and loud/l
// (bool with an action); commands echo/e (option upper/u, records its arguments) and fail.
inline cli::App DemoApp(DemoState& state) {
  // The options keep pointers into `state` and the actions capture it by reference, so `state`
  // must stay alive and in place for as long as the returned App is used.
  cli::Command echo{.name = "echo",
                    .aliases = {"e"},
                    .usage = "Echoes its arguments",
                    .usage_text = "echo [words]",
                    .options = {{.name = "upper",
                                 .aliases = {"u"},
                                 .usage = "Shout the words",
                                 .default_value = false,
                                 .destination = &state.upper,
                                 .action = [&state]() -> Result<void> {
                                   state.calls.push_back("upper");
                                   // An empty result means success.
                                   return {};
                                 }}},
                    .action = [&state](const cli::Invocation& invocation) -> Result<void> {
                      std::string words;
                      for (const auto& arg : invocation.args) {
                        words += (words.empty() ? "" : ",") + arg;
                      }
                      // The brackets keep a call without arguments visible as "echo[]", and with a
                      // and b it reads "echo[a,b]".
                      state.calls.push_back("echo[" + words + "]");
                      return {};
                    }};
  cli::Command fail{.name = "fail",
                    .usage = "Always fails",
                    .description = "Fails on purpose.\nTwo lines.",
                    .action = [](const cli::Invocation&) -> Result<void> {
                      // This text comes back as the diagnostic of the run, with status 1.
                      return std::unexpected(Error::Plain("it failed"));
                    }};
  // The help and completion commands and the --help and --version options are not declared here,
  // since the framework supplies them. Tests that list candidates depend on the order of the
  // options and subcommands below.
  return cli::App{.root = {.name = "demo",
                           .usage = "Demonstrates the framework",
                           .options = {{.name = "name",
                                        .aliases = {"n"},
                                        .usage = "Who to greet",
                                        .default_value = std::string("world"),
                                        .env_var = "DEMO_NAME",
                                        .destination = &state.name},
                                       {.name = "count",
                                        .usage = "How often",
                                        .default_value = std::uint64_t{1},
                                        .env_var = "DEMO_COUNT",
                                        .destination = &state.count},
                                       {.name = "loud",
                                        .aliases = {"l"},
                                        .usage = "Shout",
                                        .default_value = false,
                                        .destination = &state.loud,
                                        .action = [&state]() -> Result<void> {
                                          // The action records that it ran and not the value, so
                                          // "--loud=false" leaves loud at 0 but still adds "loud"
                                          // to the calls.
                                          state.calls.push_back("loud");
                                          return {};
                                        }}},
                           .subcommands = {echo, fail}},
                  .version = "1.2.3",
                  .author = "Ann Example <ann@example.org>",
                  .copyright = "Public domain"};
}

// Everything one in-process run produced.
struct DemoRun {
  std::string out;
  std::string err;
  // The final error message is in here and not in `err`: for a usage problem `err` holds the
  // "Incorrect Usage" line, and for a bad environment value it is empty.
  cli::RunOutcome outcome;
  DemoState state;
};

// Runs the demo tree on `args` with exactly the variables in `env`.
inline DemoRun RunDemo(const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env = {}) {
  DemoRun run;
  // The App points into `run.state`, so `run` has to exist first. The App is last used in
  // RunCommandLine, before `run` is returned, so handing the result to the caller leaves no
  // pointer in use.
  const cli::App app = DemoApp(run.state);
  // String streams stand in for standard output and standard error, which lets a test compare the
  // two separately without starting a process.
  std::ostringstream out;
  std::ostringstream err;
  const cli::RunContext context{out, err, testsupport::OptionalLookup(env)};
  run.outcome = cli::RunCommandLine(app, args, context);
  // The text is copied out after the run has ended, so it holds everything that was written.
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace clitest
