// Tests start-up loading of the configuration files and the check before a lookup.
#include "config/config.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/string_replacer.hpp"
#include "support/run_program.hpp"

namespace {

// Points ConfigFiles at other paths for one test and restores the list afterwards.
class ScopedConfigFiles {
 public:
  // Tests how the start-up files are merged into the global configuration and how it is checked
  // before use. This guard swaps the process-wide file list, so each test loads only files it
  // wrote itself, and puts the old list back at its end. LoadStartupConfig then fills
  // GlobalConfig, which the tests read, while CheckConfig either ends the process or sets up
  // StringReplacer.
  explicit ScopedConfigFiles(std::vector<std::string> files) : saved_(ConfigFiles()) {
    ConfigFiles() = std::move(files);
  }
  // Loading also changes GlobalConfig, so it goes back to the defaults for the next test.
  ~ScopedConfigFiles() {
    ConfigFiles() = saved_;
    GlobalConfig() = DefaultConfig();
  }
  // A copy would restore the list a second time, perhaps over a later change.
  ScopedConfigFiles(const ScopedConfigFiles&) = delete;
  ScopedConfigFiles& operator=(const ScopedConfigFiles&) = delete;

 private:
  std::vector<std::string> saved_;
};

TEST(ConfigTest, LaterFilesOverrideEarlierOnesKeyByKey) {
  testsupport::TempDir dir;
  const std::string first = dir.WriteFile(
      "etc.yaml", "servername: first.example\nbinddn: uid=proxy\nbindpassword: old\n"
                  "emptystringindicator: '-'\n");
  const std::string second =
      dir.WriteFile("user.yaml", "bindpassword: new\nemptystringindicator:\n");
  // The absent middle file must be skipped without stopping the third. The port is in neither file
  // and keeps its default 636, while the key without a value in the second file clears the earlier
  // '-'.
  ScopedConfigFiles files({first, dir.path() + "/missing.yaml", second});
  LoadStartupConfig();
  const Config& config = GlobalConfig();
  EXPECT_EQ(config.Servername, "first.example");
  EXPECT_EQ(config.ServerPort, 636u);
  EXPECT_EQ(config.BindDN, "uid=proxy");
  EXPECT_EQ(config.BindPassword, "new");
  EXPECT_EQ(config.EmptyStringIndicator, "");
}

TEST(ConfigTest, WithoutFilesTheDefaultsStand) {
  testsupport::TempDir dir;
  ScopedConfigFiles files({dir.path() + "/none.yaml"});
  // This must vanish, which shows that loading starts from the defaults and not from the current
  // contents.
  GlobalConfig().BindDN = "left over";
  LoadStartupConfig();
  const Config& config = GlobalConfig();
  EXPECT_EQ(config.Servername, "ldap.example.org");
  EXPECT_EQ(config.ServerPort, 636u);
  EXPECT_EQ(config.BindDN, "");
}

TEST(ConfigTest, CheckStopsAtTheFirstMissingSetting) {
  struct Case {
    Config config;
    const char* message;
  };
  // Each row fills in the setting that stopped the one before. Port 0 in the last row raises no
  // complaint.
  const Case cases[] = {
      {Config{"", 636, "", "", "", ""}, "^Please specify a server name\\.\n$"},
      {Config{"srv", 636, "", "", "", ""}, "^Please specify a bind DN\\.\n$"},
      {Config{"srv", 0, "dn", "", "", ""}, "^Please specify a password\\.\n$"},
  };
  for (const Case& c : cases) {
    // CheckConfig exits, so EXPECT_EXIT runs it in a child process and matches the pattern against
    // its standard error.
    EXPECT_EXIT(CheckConfig(c.config), testing::ExitedWithCode(1), c.message);
  }
}

TEST(ConfigTest, CheckInstallsTheEmptyStringReplacerOnlyForAnIndicator) {
  const auto saved = StringReplacer;
  // Start from the replacer that changes nothing, so that a replacement can only come from
  // CheckConfig.
  StringReplacer = NOPStringReplacer;
  GlobalConfig() = Config{"srv", 0, "dn", "pw", "", ""};
  CheckConfig(GlobalConfig());
  EXPECT_EQ(StringReplacer(""), "");

  GlobalConfig().EmptyStringIndicator = "∅";
  CheckConfig(GlobalConfig());
  EXPECT_EQ(StringReplacer(""), "∅");
  EXPECT_EQ(StringReplacer("text"), "text");
  StringReplacer = saved;
  GlobalConfig() = DefaultConfig();
}

}  // namespace
