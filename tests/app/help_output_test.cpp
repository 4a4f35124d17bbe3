// Help and version texts of the tool, byte for byte, through the real binary.
#include <gtest/gtest.h>

#include "directory_answers.hpp"
#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

// Keeps the expected help texts as constants and compares them with what the binary prints for
// root help, command help and the version. Command help comes in two forms: asked for after the
// command name it ends with the global options, asked for before it, it has a COMMANDS section and
// no global options. Both forms are joined from the same heads and option blocks, and the global
// option lines also serve the root help. A changed option, default or release number therefore has
// to be changed here as well.
const std::string kGlobalOptionLines =
    R"(   --json, -j                                               Output in JSON format (default: false)
   --server string, -s string                               ZELK-LDAP server name (default: "ldap.example.org") [$ZELK_LDAP_SERVER]
   --port uint                                              ZELK-LDAP server port (default: 636) [$ZELK_LDAP_SERVER_PORT]
   --binddn string, -u string                               ZELK-LDAP login username [$ZELK_LDAP_BINDDN]
   --bindpw string, -p string                               ZELK-LDAP login password (default: *redacted*) [$ZELK_LDAP_BINDPASS]
   --fieldsep string, --fs string, --fieldseparator string  Separator to use for tabular output (default: TAB) [$ZELK_LDAP_QUERY_FIELDSEP]
   --emptystring string, --es string                        Replace certain empty output strings with this string [$ZELK_LDAP_QUERY_EMPTYSTRING]
)";

// The --help and --version lines continue the table of the shared global options, so their
// descriptions must start in the same column. The longest entry, the one for --fieldsep, sets that
// column; a longer option would shift each line of the table.
const std::string kRootHelp =
    R"(NAME:
   zelk-ldap-query - Query ZELK-LDAP

USAGE:
   zelk-ldap-query [global options] [command [command options]]

VERSION:
   0.3.8

AUTHOR:
   ZELK Identity Team <idm@example.org>

COMMANDS:
   groups, showgroups, g    List all groups an account is a member of
   members, showmembers, m  List all members of given group
   dumpconfigyaml           Write an empty YAML config to stdout and exit
   help, h                  Shows a list of commands or help for one command

GLOBAL OPTIONS:
)" + kGlobalOptionLines +
    R"(   --help, -h                                               show help
   --version, -v                                            print the version

COPYRIGHT:
   MIT License. Copyright (c) 2026 ZELK Identity Team
)";

// Belongs between the head and the options of a command, and only when help was asked for before
// the command name. Its closing blank line separates it from OPTIONS.
const std::string kHelpCommandSection =
    "COMMANDS:\n   help, h  Shows a list of commands or help for one command\n\n";

// Ends with a blank line so that either OPTIONS or the COMMANDS section can follow directly. The
// usage line names the command without the program, unlike the one for dumpconfigyaml.
const std::string kGroupsHead = R"(NAME:
   zelk-ldap-query groups - List all groups an account is a member of

USAGE:
   groups [accountname]

)";
// Ends without a blank line, because this block closes the help in one form; in the other the text
// appended after it brings its own.
const std::string kGroupsOptions = "OPTIONS:\n   --help, -h  show help\n";

const std::string kMembersHead = R"(NAME:
   zelk-ldap-query members - List all members of given group

USAGE:
   members [groupname]

)";
// With --wildcard in the table the --help line is padded further than in the groups block, so the
// two blocks cannot share that line.
const std::string kMembersOptions = R"(OPTIONS:
   --wildcard, -w  Use a wildcard search for group names (default: false)
   --help, -h      show help
)";

// A function and not a constant, because the description contains the home folder, which is known
// only once a sandbox exists.
std::string DumpHead(const std::string& home) {
  return "NAME:\n   zelk-ldap-query dumpconfigyaml - Write an empty YAML config to stdout and "
         "exit\n\n"
         "USAGE:\n   zelk-ldap-query dumpconfigyaml [options] [command [command options]]\n\n"
         "DESCRIPTION:\n   Config files are read from /etc/zelk-ldap-query.yaml and " +
         home + "/.config/zelk-ldap-query.yaml\n\n";
}

// Besides the plain ways to ask, this covers three edge cases: -h wins over --version, an option
// before "help" does not get in its way, and an empty first word gives the root help even though a
// command name follows.
TEST(HelpOutputTest, RootHelpForNoArgumentsHelpCommandAndHelpOption) {
  apptest::Sandbox sandbox;
  // The first element spells out its type because the bare braces after it give the compiler
  // nothing to deduce the list's element type from.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"help"},
                                               {"h"},
                                               {"--help"},
                                               {"-h"},
                                               {"--version", "-h"},
                                               {"--json", "help"},
                                               {"", "groups"}}) {
    const auto result = sandbox.Run(args);
    EXPECT_EQ(result.out, kRootHelp) << testing::PrintToString(args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args);
  }
}

// In the first seven cases the command comes first, in the last five the request for help does.
// Help wins over a search string ("showgroups -h alice") and over other options ("m -w --help"),
// and the word "help" is still understood after "--". Aliases print the head of the full command
// name.
TEST(HelpOutputTest, CommandHelpAndHelpOnANamedCommand) {
  apptest::Sandbox sandbox;
  // Starts with a newline to supply the blank line that the option blocks leave out.
  const std::string global = "\nGLOBAL OPTIONS:\n" + kGlobalOptionLines;
  const std::string dump_options = "OPTIONS:\n   --help, -h  show help\n";
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  const Case kCases[] = {
      {{"groups", "--help"}, kGroupsHead + kGroupsOptions + global},
      {{"showgroups", "-h", "alice"}, kGroupsHead + kGroupsOptions + global},
      {{"g", "h"}, kGroupsHead + kGroupsOptions + global},
      {{"groups", "--", "help"}, kGroupsHead + kGroupsOptions + global},
      {{"members", "help"}, kMembersHead + kMembersOptions + global},
      {{"m", "-w", "--help"}, kMembersHead + kMembersOptions + global},
      {{"dumpconfigyaml", "-h"}, DumpHead(sandbox.home()) + dump_options + global},
      {{"help", "groups"}, kGroupsHead + kHelpCommandSection + kGroupsOptions},
      {{"--help", "g"}, kGroupsHead + kHelpCommandSection + kGroupsOptions},
      {{"h", "members"}, kMembersHead + kHelpCommandSection + kMembersOptions},
      {{"-h", "showmembers"}, kMembersHead + kHelpCommandSection + kMembersOptions},
      {{"help", "dumpconfigyaml"}, DumpHead(sandbox.home()) + kHelpCommandSection + dump_options},
  };
  for (const auto& c : kCases) {
    const auto result = sandbox.Run(c.args);
    EXPECT_EQ(result.out, c.want) << testing::PrintToString(c.args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(c.args);
  }
}

// Position decides: before the command word --version prints the release and ends the run, after
// it the lookup goes ahead.
TEST(HelpOutputTest, VersionBeforeTheCommandWordRunsNothingElse) {
  apptest::Sandbox sandbox;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"-v"}, {"--version", "groups", "alice"}}) {
    // The port "abc" is not a number, so empty stderr and status 0 show that the version is
    // printed without the connection settings getting in the way, even when "groups alice"
    // follows.
    const auto result =
        sandbox.Run(args, {{"ZELK_LDAP_SERVER", "127.0.0.1"}, {"ZELK_LDAP_SERVER_PORT", "abc"}});
    EXPECT_EQ(result.out, "zelk-ldap-query version 0.3.8\n") << testing::PrintToString(args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args);
  }
  // After the command word the option is accepted and the lookup runs.
  const auto result =
      sandbox.Run({"groups", "--version", "alice", "--json"}, testsupport::TestDirectorySettings());
  // The JSON report alone, with no version line before it, shows that --version had no effect
  // here.
  EXPECT_EQ(result.out, apptest::kAliceGroupsJSON);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
