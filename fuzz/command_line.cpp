// Fuzzes the option parser with arbitrary argument vectors against the tool's real command tree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_tree.hpp"
#include "connection/connect.hpp"
#include "checks.hpp"
#include "cli/runner.hpp"
#include "config/config.hpp"

namespace {

// The commands whose actions connect to the directory run this stub instead, so a fuzzed
// command line can reach them and nothing connects.
void StubConnectingActions(cli::Command& command, int& runs) {
  if (command.name == "groups" || command.name == "members") {
    command.action = [&runs](const cli::Invocation&) -> Result<void> {
      ++runs;
      return {};
    };
  }
  for (cli::Command& sub : command.subcommands) StubConnectingActions(sub, runs);
}

}  // namespace

// The input is split at NUL bytes into arguments. When the first byte is odd, every option
// environment variable is set to the first argument; the rest of that byte is dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool with_environment = (data[0] & 1) != 0;
  std::vector<std::string> args(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (args.size() > 64) return 0;
  const std::string environment_value = args.front();

  Config config = DefaultConfig();
  QueryOptions query_options;
  cli::App app = BuildCommandTree(config, query_options, kAnswerSilenceBound);
  int connecting_runs = 0;
  StubConnectingActions(app.root, connecting_runs);

  std::ostringstream out, err;
  const cli::RunContext context{
      out, err, [&](const std::string& name) -> std::optional<std::string> {
        if (with_environment && name.starts_with("ZELK_")) return environment_value;
        return std::nullopt;
      },
      // A secret is reported inside one of the arguments, at an offset within it.
      [&args](const std::string& argument, std::size_t offset) {
        const bool one_of_args = !args.empty() && &argument >= &args.front() &&
                                 &argument <= &args.back();
        fuzzcheck::Require(one_of_args, "secret reported outside the arguments", argument);
        fuzzcheck::Require(offset <= argument.size(), "secret offset past its argument",
                           argument);
      }};
  const cli::RunOutcome outcome = cli::RunCommandLine(app, args, context);

  fuzzcheck::Require(outcome.status == 0 || outcome.status == 1 || outcome.status == 3,
                     "undocumented exit status");
  fuzzcheck::Require(outcome.status == 0 || !outcome.diagnostic.empty(),
                     "failure without a diagnostic");
  fuzzcheck::Require(connecting_runs <= 1, "more than one command action ran");
  // Help, version, completion and the template are the program's own ASCII texts; none of
  // the argument bytes may reach standard output raw.
  fuzzcheck::RequireTerminalSafe(out.str(), "control character on standard output");
  fuzzcheck::Require(fuzzcheck::IsValidUTF8(out.str()), "invalid UTF-8 on standard output",
                     out.str());
  return 0;
}
