// Shell completion through the real binary: the candidate protocol, and each script loaded
// into its real shell with the completion function called the way the shell would.
#include <gtest/gtest.h>

#include <filesystem>

#include "sandbox.hpp"
#include "support/directory_settings.hpp"

namespace {

// Appends the hidden marker to ordinary command lines and checks the candidates that the binary
// prints, then loads the bash, zsh and fish scripts into their shells and checks what a completion
// yields. The protocol test pins what the scripts are compared against: bare names, or
// name:description lines when SHELL names zsh. Each shell test writes a small program that loads
// the script, describes a half-typed command line and prints the outcome. Those programs call the
// binary by its bare name, so RunInShell has to put its folder on PATH.
const std::string kMarker = "--generate-shell-completion";

// The binary narrows options by prefix but not commands: "--b" gives --binddn and --bindpw, while
// "groups alice" still gives help, which does not begin with "alice". The "-s x --f" case shows
// that an option's value is not mistaken for a command, and "m --w" that an alias leads to the
// options of members.
TEST(CompletionProtocolTest, PrintsCommandsOrOptionsForTheWordBeingCompleted) {
  apptest::Sandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    std::string shell;
    std::string want;
  };
  const Case kCases[] = {
      {{}, "/bin/bash", "groups\nmembers\ndumpconfigyaml\nhelp\n"},
      {{},
       "/usr/bin/zsh",
       "groups:List all groups an account is a member of\n"
       "members:List all members of given group\n"
       "dumpconfigyaml:Write an empty YAML config to stdout and exit\n"
       "help:Shows a list of commands or help for one command\n"},
      {{"--b"}, "", "--binddn\n--bindpw\n"},
      {{"-s", "x", "--f"}, "", "--fieldsep\n"},
      {{"members", "-"}, "", "--wildcard\n--help\n"},
      {{"m", "--w"}, "/bin/zsh", "--wildcard:Use a wildcard search for group names\n"},
      {{"groups", "alice"}, "", "help\n"},
  };
  for (const auto& c : kCases) {
    auto args = c.args;
    // The marker has to come last, since the word before it is the one being completed.
    args.push_back(kMarker);
    const auto result = sandbox.Run(args, {{"SHELL", c.shell}});
    EXPECT_EQ(result.out, c.want) << testing::PrintToString(c.args);
    EXPECT_EQ(result.err, "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(c.args);
  }
  // After "--" the marker is a search string.
  const auto after = sandbox.Run({"groups", "--", kMarker}, testsupport::TestDirectorySettings());
  EXPECT_EQ(after.out, "");
  EXPECT_EQ(after.err, "No results found for »" + kMarker + "«\n");
  // Completion exits with 0, so status 1 together with the message shows that this run reached the
  // lookup.
  EXPECT_EQ(after.status, 1);
}

// Runs `script` in `shell` with the binary's folder first on PATH.
testsupport::ProgramResult RunInShell(const apptest::Sandbox& sandbox, const std::string& shell,
                                      const std::vector<std::string>& shell_args) {
  const std::string folder = std::filesystem::path(testsupport::ZelkBinary()).parent_path();
  // SHELL must name the shell under test because the binary chooses its output form by it: with
  // the bash path zsh would receive names without descriptions.
  auto env = sandbox.Env({{"SHELL", shell}});
  // Going first makes this build win over an installed copy of the same name, and the old value
  // keeps the system's tools within reach.
  env["PATH"] = folder + ":" + env["PATH"];
  return testsupport::RunProgram(shell, shell_args, env);
}

// COMP_CWORD counts from 0 with the program name at 0, so in "zelk-ldap-query --json me" the word
// "me" has index 2. Here "gr" gives groups alone, although the binary does not narrow commands
// itself.
TEST(CompletionScriptTest, BashOffersTheMatchingCandidates) {
  apptest::Sandbox sandbox;
  struct Case {
    std::string words;  // COMP_WORDS as bash source text
    int cword;
    std::string want;
  };
  const Case kCases[] = {
      {"zelk-ldap-query ''", 1, "[groups][members][dumpconfigyaml][help]"},
      {"zelk-ldap-query gr", 1, "[groups]"},
      {"zelk-ldap-query --json me", 2, "[members]"},
      {"zelk-ldap-query members --w", 2, "[--wildcard]"},
      {"zelk-ldap-query members --", 2, "[--wildcard][--help]"},
      {"zelk-ldap-query --bind", 1, "[--binddn][--bindpw]"},
      {"zelk-ldap-query xyz", 1, ""},
  };
  for (const auto& c : kCases) {
    // The completion function leaves its answer in COMPREPLY. The printf puts brackets around each
    // element, so two candidates joined into one would show up as a difference.
    const std::string script = "source <(zelk-ldap-query completion bash)\nCOMP_WORDS=(" + c.words +
                               ")\nCOMP_CWORD=" + std::to_string(c.cword) +
                               "\n_zelk_ldap_query_complete\nprintf '[%s]' \"${COMPREPLY[@]}\"\n";
    const auto result = RunInShell(sandbox, "/bin/bash", {"--norc", "-c", script});
    EXPECT_EQ(result.status, 0) << result.err;
    // With an empty COMPREPLY printf still runs its format once, with nothing for %s, and prints
    // "[]". The case that wants no candidates is therefore compared with that text.
    EXPECT_EQ(result.out, c.want == "" ? "[]" : c.want) << c.words;
  }
}

// CURRENT counts from 1, so the same position is one higher than in bash: the empty word after
// "--json" is 3. The "--nothing" case has no candidates, and the script then falls back to
// completing file names, which the stub reports as FILES.
TEST(CompletionScriptTest, ZshHandsTheDescribedCandidatesToDescribe) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/zsh")) << "zsh is missing; scripts/setup.sh installs it";
  apptest::Sandbox sandbox;
  struct Case {
    std::string words;  // the zsh words array as source text
    int current;
    std::string want;
  };
  const Case kCases[] = {
      {"zelk-ldap-query ''", 2,
       "groups:List all groups an account is a member of\n"
       "members:List all members of given group\n"
       "dumpconfigyaml:Write an empty YAML config to stdout and exit\n"
       "help:Shows a list of commands or help for one command\n"},
      {"zelk-ldap-query members --w", 3, "--wildcard:Use a wildcard search for group names\n"},
      {"zelk-ldap-query members --", 3,
       "--wildcard:Use a wildcard search for group names\n--help:show help\n"},
      {"zelk-ldap-query -s x groups alice ''", 6,
       "help:Shows a list of commands or help for one command\n"},
      {"zelk-ldap-query --json ''", 3,
       "groups:List all groups an account is a member of\n"
       "members:List all members of given group\n"
       "dumpconfigyaml:Write an empty YAML config to stdout and exit\n"
       "help:Shows a list of commands or help for one command\n"},
      {"zelk-ldap-query --nothing", 2, "FILES\n"},
  };
  // The script hands _describe the name of an array as second argument; (@P) follows that name to
  // the elements, which are printed one per line.
  for (const auto& c : kCases) {
    // compdef, _describe and _files stand in for the completion system, which needs a
    // terminal; _describe prints the array it is given.
    const std::string script =
        "compdef() { :; }\n_describe() { print -rl -- \"${(@P)2}\"; }\n_files() { print FILES; }\n"
        "source <(zelk-ldap-query completion zsh)\nwords=(" +
        c.words + ")\nCURRENT=" + std::to_string(c.current) + "\n_zelk_ldap_query_complete\n";
    // The -f option keeps personal startup files from changing the result.
    const auto result = RunInShell(sandbox, "/usr/bin/zsh", {"-f", "-c", script});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.want) << c.words;
  }
}

// Installed in a folder of fpath, the zsh script is autoloaded as the completion function
// itself, so the very first call must already complete (and not merely register a function).
TEST(CompletionScriptTest, ZshCompletesOnTheFirstCallWhenAutoloadedFromFpath) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/zsh")) << "zsh is missing; scripts/setup.sh installs it";
  apptest::Sandbox sandbox;
  const auto script = sandbox.Run({"completion", "zsh"});
  // Stop here on failure, or an empty or broken function file would be installed and the shell's
  // errors would hide the cause.
  ASSERT_EQ(script.status, 0) << script.err;
  const testsupport::TempDir functions;
  // The file name becomes the name of the autoloaded function, and compinit only considers files
  // that begin with an underscore.
  functions.WriteFile("_zelk-ldap-query", script.out);
  // The order matters: fpath must hold the folder before compinit scans it, and _describe is
  // replaced after compinit, which would otherwise set up the real one. The -u option avoids a
  // question about folder ownership, and -D avoids writing a dump file.
  const std::string run =
      "fpath=(" + functions.path() + " $fpath)\nautoload -Uz compinit\ncompinit -u -D\n"
      "_describe() { print -rl -- \"${(@P)2}\"; }\n"
      "print -r -- \"function: $_comps[zelk-ldap-query]\"\n"
      "words=(zelk-ldap-query mem)\nCURRENT=2\n$_comps[zelk-ldap-query]\n";
  const auto result = RunInShell(sandbox, "/usr/bin/zsh", {"-f", "-c", run});
  EXPECT_EQ(result.status, 0) << result.err;
  // The first line proves that compinit registered the file for the command, the rest that the
  // first call completed. All four commands appear for "mem" because narrowing is left to the real
  // _describe, which the stub replaces.
  EXPECT_EQ(result.out,
            "function: _zelk-ldap-query\n"
            "groups:List all groups an account is a member of\n"
            "members:List all members of given group\n"
            "dumpconfigyaml:Write an empty YAML config to stdout and exit\n"
            "help:Shows a list of commands or help for one command\n");
}

// Fish is asked through its own complete -C, so its narrowing and sorting are part of the result:
// the names come in alphabetical order, not in the binary's. The trailing space in the first case
// starts a new, empty word; without it the program name itself would be completed.
TEST(CompletionScriptTest, FishCompletesTheCommandLine) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/fish")) << "fish is missing; scripts/setup.sh installs it";
  apptest::Sandbox sandbox;
  struct Case {
    std::string line;
    std::string want;
  };
  const Case kCases[] = {
      {"zelk-ldap-query ", "dumpconfigyaml\ngroups\nhelp\nmembers\n"},
      {"zelk-ldap-query mem", "members\n"},
      {"zelk-ldap-query -j mem", "members\n"},
      {"zelk-ldap-query members --", "--help\n--wildcard\n"},
      {"zelk-ldap-query --json groups --h", "--help\n"},
  };
  for (const auto& c : kCases) {
    const std::string script =
        "zelk-ldap-query completion fish | source\ncomplete -C'" + c.line + "'\n";
    // The user's fish configuration could add completions of its own, so it is left out.
    const auto result = RunInShell(sandbox, "/usr/bin/fish", {"--no-config", "-c", script});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.want) << c.line;
  }
}

}  // namespace
