// Runs the real program to check how start-up loading treats the user's configuration file.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_program.hpp"

namespace {

using testsupport::BaseEnvironment;
using testsupport::RunZelk;
using testsupport::TempDir;

constexpr const char* kConfigPath = ".config/zelk-ldap-query.yaml";

// Runs dumpconfigyaml, which ends at start-up like every command when a file cannot be decoded.
testsupport::ProgramResult RunWithHome(const std::string& home) {
  auto env = BaseEnvironment();
  env["HOME"] = home;
  return RunZelk({"dumpconfigyaml"}, env);
}

TEST(StartupLoadingTest, UndecodableFileEndsTheRunNamingTheExpandedPath) {
  struct Case {
    std::string content;
    std::string error;
  };
  const Case cases[] = {
      {"servername: [unclosed\n", "yaml: line 1: did not find expected ',' or ']'"},
      {"serverport: \"636\"\nbinddn: [a]\n",
       "yaml: unmarshal errors:\n"
       "  line 1: cannot unmarshal !!str `636` into uint\n"
       "  line 2: cannot unmarshal !!seq into string"},
      // A megabyte of nested flow sequences ends at the nesting limit, not minutes later.
      {"servername: " + std::string(1 << 20, '[') + "\n",
       "yaml: line 1: collections nested deeper than 10000 levels"},
  };
  for (const Case& c : cases) {
    TempDir home;
    home.WriteFile(kConfigPath, c.content);
    // A trailing separator in HOME does not show in the expanded path.
    const auto result = RunWithHome(home.path() + "/");
    EXPECT_EQ(result.err, "Unable to decode config file " + home.path() + "/" + kConfigPath +
                              ": " + c.error + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
  }
}

// The lines of a decoding error stay apart; control characters inside them are escaped.
TEST(StartupLoadingTest, DecodingErrorShowsControlCharactersEscaped) {
  TempDir home;
  home.WriteFile(kConfigPath, "serverport: \"\\e]0;x\\a\"\nbinddn: [a]\n");
  const auto result = RunWithHome(home.path());
  EXPECT_EQ(result.err, "Unable to decode config file " + home.path() + "/" + kConfigPath +
                            ": yaml: unmarshal errors:\n"
                            "  line 1: cannot unmarshal !!str `\\x1b]0;x\\x07` into uint\n"
                            "  line 2: cannot unmarshal !!seq into string\n");
  EXPECT_EQ(result.status, 1);
}

// With HOME unset and no account entry for the user id (a container started with a bare
// number), the shell's `cd` stays in the working directory; that directory must never be taken
// for the home, so a prepared ./.config/zelk-ldap-query.yaml is not read.
TEST(StartupLoadingTest, WorkingDirectoryIsNeverTheHomeDirectory) {
  uid_t uid = 54321;
  while (getpwuid(uid) != nullptr) ++uid;
  TempDir work;
  work.WriteFile(kConfigPath, "serverport: [read from the working directory]\n");
  auto env = BaseEnvironment();
  env.erase("HOME");
  // A user namespace gives the run a user id without account entry, also without root.
  const auto result = testsupport::RunProgram(
      "/usr/bin/unshare",
      {"--map-user=" + std::to_string(uid), "--map-group=" + std::to_string(uid),
       "--wd=" + work.path(), testsupport::ZelkBinary(), "dumpconfigyaml"},
      env);
  if (result.err.starts_with("unshare:")) GTEST_SKIP() << result.err;
  EXPECT_EQ(result.err, "Unable to expand config filename: blank output when reading home "
                        "directory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

TEST(StartupLoadingTest, SkipsADirectoryInPlaceOfTheFile) {
  TempDir home;
  std::filesystem::create_directories(home.path() + "/" + kConfigPath);
  const auto result = RunWithHome(home.path());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(StartupLoadingTest, SkipsAnUnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  TempDir home;
  const std::string path = home.WriteFile(kConfigPath, "servername: [unclosed\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const auto result = RunWithHome(home.path());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Values of several megabytes, known keys or not, are decoded like short ones.
TEST(StartupLoadingTest, DecodesValuesOfSeveralMegabytes) {
  const std::string digits(4'000'000, '7');
  const std::string base60 = "1" + std::string(4'000'000, '_') + ":20";
  TempDir home;
  home.WriteFile(kConfigPath, "number: " + digits + "\nother: " + base60 + "\nwhen: 2001-12-14" +
                                  std::string(4'000'000, ' ') + "21:59:43\n");
  auto env = BaseEnvironment();
  env["HOME"] = home.path();
  const auto help = RunZelk({"--help"}, env);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, RunZelk({"--help"}, BaseEnvironment()).out);

  home.WriteFile(kConfigPath, "other: " + base60 + "\nserverport: " + digits + "\n");
  const auto port = RunWithHome(home.path());
  EXPECT_EQ(port.err, "Unable to decode config file " + home.path() + "/" + kConfigPath +
                          ": yaml: unmarshal errors:\n"
                          "  line 2: cannot unmarshal !!str `7777777...` into uint\n");
  EXPECT_EQ(port.status, 1);
}

}  // namespace
