// Which arguments the framework reports as holding the value of a secret option, and where.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/runner.hpp"

namespace {

// A root with the secret option key/k and the plain option name, and a command run.
std::vector<std::pair<std::string, std::size_t>> ReportedSecrets(
    const std::vector<std::string>& args) {
  std::string key, name;
  cli::Command run{.name = "run",
                   .action = [](const cli::Invocation&) -> Result<void> { return {}; }};
  const cli::App app{.root = {.name = "demo",
                              .options = {{.name = "key",
                                           .aliases = {"k"},
                                           .default_value = std::string(),
                                           .destination = &key,
                                           .secret = true},
                                          {.name = "name",
                                           .default_value = std::string(),
                                           .destination = &name}},
                              .subcommands = {run}}};
  std::vector<std::pair<std::string, std::size_t>> reported;
  std::ostringstream out, err;
  cli::RunContext context{out, err, [](const std::string&) { return std::nullopt; }};
  context.hide_secret = [&](const std::string& argument, std::size_t offset) {
    // The framework hands over the caller's own argument, not a copy of it.
    EXPECT_GE(&argument, args.data());
    EXPECT_LT(&argument, args.data() + args.size());
    reported.emplace_back(argument, offset);
  };
  cli::RunCommandLine(app, args, context);
  return reported;
}

TEST(SecretOptionsTest, ReportsEverySpellingOfASecretValueAndNothingElse) {
  using Reported = std::vector<std::pair<std::string, std::size_t>>;
  struct Case {
    std::vector<std::string> args;
    Reported want;
  };
  const Case kCases[] = {
      {{"--key", "abc", "run"}, {{"abc", 0}}},
      {{"--key=abc", "run"}, {{"--key=abc", 6}}},
      {{"-k=abc", "run"}, {{"-k=abc", 3}}},
      {{"-key", "--name", "run"}, {{"--name", 0}}},  // a value that looks like an option
      {{"run", "-k", "abc"}, {{"abc", 0}}},          // after the command word
      {{"--key=a", "--key=bb", "run"}, {{"--key=a", 6}, {"--key=bb", 6}}},
      {{"--name", "abc", "run"}, {}},
      {{"--name=--key=abc", "run"}, {}},
      {{"run", "--", "--key", "abc"}, {}},  // positionals after "--"
      // A later problem does not keep the value from being reported.
      {{"--key", "abc", "--bogus", "run"}, {{"abc", 0}}},
      {{"run", "-k=abc", "--name"}, {{"-k=abc", 3}}},
      // Shell completion reads the typed words with the same parser.
      {{"--key", "abc", "--generate-shell-completion"}, {{"abc", 0}}},
      {{"run", "--key=abc", "--na", "--generate-shell-completion"}, {{"--key=abc", 6}}},
      {{"-k", "-abc", "--generate-shell-completion"}, {{"-abc", 0}}},  // the word completed
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ReportedSecrets(c.args), c.want) << testing::PrintToString(c.args);
  }
}

}  // namespace
