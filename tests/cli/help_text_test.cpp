// Help and version texts of the small tree, byte for byte.
#include <gtest/gtest.h>

#include "demo_app.hpp"

namespace {

using clitest::RunDemo;

// Compares the whole output of the demo program with fixed texts, so one changed space or line
// break fails a case. The constants below are blocks, each ending in a line break, that the test
// joins into full pages. Each argument list goes through RunDemo, and its standard output must
// equal the joined page while standard error stays empty and the status is 0.
constexpr std::string_view kRootHelp = R"(NAME:
   demo - Demonstrates the framework

USAGE:
   demo [global options] [command [command options]]

VERSION:
   1.2.3

AUTHOR:
   Ann Example <ann@example.org>

COMMANDS:
   echo, e  Echoes its arguments
   fail     Always fails
   help, h  Shows a list of commands or help for one command

GLOBAL OPTIONS:
   --name string, -n string  Who to greet (default: "world") [$DEMO_NAME]
   --count uint              How often (default: 1) [$DEMO_COUNT]
   --loud, -l                Shout (default: false)
   --help, -h                show help
   --version, -v             print the version

COPYRIGHT:
   Public domain
)";

// Unlike the root page, this block has no --help and --version rows; it closes the pages of a
// command asked with its own help flag.
constexpr std::string_view kGlobalOptions = R"(GLOBAL OPTIONS:
   --name string, -n string  Who to greet (default: "world") [$DEMO_NAME]
   --count uint              How often (default: 1) [$DEMO_COUNT]
   --loud, -l                Shout (default: false)
)";

// Ends with a blank line, so that a COMMANDS or OPTIONS block can follow without a separator.
constexpr std::string_view kEchoHelpHead = R"(NAME:
   demo echo - Echoes its arguments

USAGE:
   echo [words]

)";

// The text column depends on the longest name in its own block: --help gets three spaces here
// beside --upper, but two in kFailOptions.
constexpr std::string_view kEchoOptions = R"(OPTIONS:
   --upper, -u  Shout the words (default: false)
   --help, -h   show help
)";

constexpr std::string_view kFailHelpHead = R"(NAME:
   demo fail - Always fails

USAGE:
   demo fail [options] [command [command options]]

DESCRIPTION:
   Fails on purpose.
   Two lines.

)";

constexpr std::string_view kHelpCommands = R"(COMMANDS:
   help, h  Shows a list of commands or help for one command
)";

constexpr std::string_view kFailOptions = R"(OPTIONS:
   --help, -h  show help
)";

TEST(HelpTextTest, EachRequestShowsItsTextOnStandardOutput) {
  const std::string echo_help =
      std::string(kEchoHelpHead) + std::string(kEchoOptions) + "\n" + std::string(kGlobalOptions);
  // The "help echo" form differs from "echo --help": it adds the COMMANDS block and drops the
  // global options.
  const std::string echo_named =
      std::string(kEchoHelpHead) + std::string(kHelpCommands) + "\n" + std::string(kEchoOptions);
  const std::string fail_help =
      std::string(kFailHelpHead) + std::string(kFailOptions) + "\n" + std::string(kGlobalOptions);
  const std::string fail_named =
      std::string(kFailHelpHead) + std::string(kHelpCommands) + "\n" + std::string(kFailOptions);
  const std::string help_named =
      "NAME:\n   demo help - Shows a list of commands or help for one command\n\n"
      "USAGE:\n   demo help [command]\n";
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  // Order matters in some rows: -h wins over --version on either side, "--" does not stop "h" from
  // asking for help, and "-v" answers before the later "echo --help" is considered.
  const Case kCases[] = {
      {{}, std::string(kRootHelp)},
      {{"help"}, std::string(kRootHelp)},
      {{"h", "--loud"}, std::string(kRootHelp)},
      {{"--help"}, std::string(kRootHelp)},
      {{"-h", "--version"}, std::string(kRootHelp)},
      {{"-v", "-h"}, std::string(kRootHelp)},
      {{"", "echo"}, std::string(kRootHelp)},
      {{"echo", "--help"}, echo_help},
      {{"e", "a", "-h"}, echo_help},
      {{"echo", "help"}, echo_help},
      {{"echo", "--", "h"}, echo_help},
      {{"fail", "-h"}, fail_help},
      {{"help", "echo"}, echo_named},
      {{"h", "e"}, echo_named},
      {{"--help", "echo", "--bogus"}, echo_named},
      {{"help", "fail"}, fail_named},
      {{"help", "help"}, help_named},
      {{"--version"}, "demo version 1.2.3\n"},
      {{"-v", "echo", "--help"}, "demo version 1.2.3\n"},
  };
  for (const auto& c : kCases) {
    const auto run = RunDemo(c.args);
    EXPECT_EQ(run.out, c.want) << testing::PrintToString(c.args);
    EXPECT_EQ(run.err, "") << testing::PrintToString(c.args);
    EXPECT_EQ(run.outcome.status, 0) << testing::PrintToString(c.args);
    // The size test comes first because args may be empty. Only {"h", "--loud"} meets both
    // conditions and expects one recorded call.
    EXPECT_EQ(run.state.calls.size(), c.args.size() == 2 && c.args[1] == "--loud" ? 1U : 0U)
        << testing::PrintToString(c.args);
  }
}

}  // namespace
