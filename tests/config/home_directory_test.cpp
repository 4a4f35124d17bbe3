// Tests home-directory lookup and the expansion of "~" paths.
#include "config/home_directory.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/run_program.hpp"

namespace {

// Sets or removes HOME for one test and restores it afterwards.
class ScopedHome {
 public:
  // Tests where the home directory comes from and how a leading "~" is replaced by it. This guard
  // changes HOME, which belongs to the whole process, for the length of a scope and then restores
  // it. Some tests pass a home directly to ExpandHomeDirectory; others set HOME and compare with
  // the account database or with the shell's answer.
  explicit ScopedHome(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("HOME")) saved_ = old;
    if (value) {
      setenv("HOME", value->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  // An empty saved_ means that HOME was not set, which differs from HOME set to an empty text, so
  // it is removed again.
  ~ScopedHome() {
    if (saved_) {
      setenv("HOME", saved_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> saved_;
};

std::string AccountHome() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(HomeDirectoryTest, ExpandsAndCleansTildePaths) {
  struct Case {
    std::string path;
    std::string home;
    std::string want;
  };
  // Only a "~" at the start counts. The result is cleaned as text: ".." cannot climb above "/",
  // but it can leave a relative home, so "rel/a/../../.." becomes "..". A backslash may follow the
  // tilde and stays part of the name.
  const Case cases[] = {
      {"", "/home/u", ""},
      {"/etc/zelk-ldap-query.yaml", "/home/u", "/etc/zelk-ldap-query.yaml"},
      {"relative/~/x", "/home/u", "relative/~/x"},
      {"~", "/home/u", "/home/u"},
      {"~/", "/home/u/", "/home/u"},
      {"~/.config/zelk-ldap-query.yaml", "/home/u", "/home/u/.config/zelk-ldap-query.yaml"},
      {"~/../x", "/home/u", "/home/x"},
      {"~//a/./b/", "/home/u", "/home/u/a/b"},
      {"~/../../../..", "/home/u", "/"},
      {"~/a/../../..", "rel", ".."},
      {"~\\x", "/home/u", "/home/u/\\x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandHomeDirectory(c.path, c.home), c.want) << c.path << " in " << c.home;
  }
}

TEST(HomeDirectoryTest, RefusesOtherUsersHomes) {
  // Anything other than a separator after "~" is taken as a user name, even a single dot.
  for (const std::string path : {"~root", "~user/.config/x", "~."}) {
    const auto expanded = ExpandHomeDirectory(path, "/home/u");
    ASSERT_FALSE(expanded) << path;
    EXPECT_EQ(expanded.error().text, "cannot expand user-specific home dir");
  }
}

TEST(HomeDirectoryTest, FindsHomeFromEnvironmentThenAccountDatabase) {
  {
    // The trailing slash stays, as cleaning is left to the expansion.
    ScopedHome home("/some/where/");
    EXPECT_EQ(FindHomeDirectory(), "/some/where/");
  }
  {
    // An empty HOME is treated like a missing one.
    ScopedHome home("");
    EXPECT_EQ(FindHomeDirectory(), AccountHome());
  }
  {
    ScopedHome home(std::nullopt);
    EXPECT_EQ(FindHomeDirectory(), AccountHome());
  }
}

// The shell gets none of our environment, so it names a home only when it sets HOME by itself
// (bash does, from the account database; dash does not and prints nothing).
TEST(HomeDirectoryTest, AsksTheShellAsLastResort) {
  testsupport::TempDir dir;
  // HOME points to a directory that is not the account's, so a shell that inherited it would give
  // a different answer and fail the test.
  ScopedHome home(dir.path());
  const auto found = HomeFromShell();
  if (found) {
    EXPECT_EQ(*found, AccountHome());
  } else {
    EXPECT_EQ(found.error().text, "blank output when reading home directory");
  }
}

TEST(HomeDirectoryTest, DeterminesHomeOncePerRun) {
  testsupport::TempDir first;
  testsupport::TempDir second;
  {
    ScopedHome home(first.path());
    EXPECT_EQ(ExpandHomeDirectory("~/a"), first.path() + "/a");
  }
  // The second HOME has no effect because the first answer is kept for the process. An earlier
  // one-argument call in the same process would therefore break this test.
  ScopedHome home(second.path());
  EXPECT_EQ(ExpandHomeDirectory("~/b"), first.path() + "/b");
}

}  // namespace
