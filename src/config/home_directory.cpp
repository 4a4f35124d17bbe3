// Looks up the user's home directory and expands "~" paths with it.
#include "config/home_directory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

enum class TildeForm { None, Home, User };

// "~", "~/..." and "~\..." name the user's own home; "~name..." someone else's.
TildeForm FormOf(const std::string& path) {
  if (path.empty() || path[0] != '~') return TildeForm::None;
  // Testing the size first keeps `path[1]` within the text for a lone "~".
  if (path.size() == 1 || path[1] == '/' || path[1] == '\\') return TildeForm::Home;
  return TildeForm::User;
}

// One separator between elements, no trailing separator, "." dropped and ".." resolved
// lexically; ".." above the root stays at the root, above a relative start it is kept.
std::string CleanPath(std::string_view path) {
  // Remembered now because the loop consumes `path`. For example, "/home/u/../x//y/" becomes
  // "/home/x/y".
  const bool rooted = !path.empty() && path[0] == '/';
  std::vector<std::string_view> elements;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view element = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (element.empty() || element == ".") continue;
    if (element != "..") {
      elements.push_back(element);
    } else if (!elements.empty() && elements.back() != "..") {
      // A ".." removes the name before it without asking the file system, so symbolic links are
      // not followed.
      elements.pop_back();
    } else if (!rooted) {
      // Kept ".." elements are not popped by later ones, so "../../a" stays whole; a rooted path
      // drops them instead.
      elements.push_back(element);
    }
  }
  std::string cleaned = rooted ? "/" : "";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) cleaned += '/';
    cleaned += elements[i];
  }
  // Nothing is left of a relative path such as "a/..", which then means the current directory.
  return cleaned.empty() ? "." : cleaned;
}

Result<std::string> HomeFromAccountDatabase() {
  const uid_t uid = getuid();
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no suggestion, hence the fallback size.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int rc = 0;
  // ERANGE means the entry did not fit. The buffer doubles until it reaches 1 MiB, from 16384
  // bytes after six rounds; ERANGE at that size is reported as a failure.
  while ((rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (std::size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  const std::string who = "user id " + std::to_string(uid);
  if (rc != 0) {
    return std::unexpected(
        Error::Plain("cannot read the account database for " + who + ": " + std::strerror(rc)));
  }
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null.
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
    return std::unexpected(Error::Plain("the account database holds no home directory for " + who));
  }
  // `pw_dir` points into `buffer`, which ends with this function, so the text is copied out.
  return std::string(found->pw_dir);
}

}  // namespace

Result<std::string> FindHomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home);
  // A failure here is dropped in favour of the shell's answer, whose error is the one callers see.
  if (auto from_database = HomeFromAccountDatabase()) return from_database;
  return HomeFromShell();
}

Result<std::string> ExpandHomeDirectory(const std::string& path, const std::string& home) {
  switch (FormOf(path)) {
    case TildeForm::None:
      return path;
    case TildeForm::User:
      return std::unexpected(Error::Plain("cannot expand user-specific home dir"));
    case TildeForm::Home:
      break;
  }
  // The rest keeps its own separator: "~/x" with home "/home/u" gives "/home/u//x", which
  // CleanPath reduces to "/home/u/x".
  return CleanPath(home + "/" + path.substr(1));
}

Result<std::string> ExpandHomeDirectory(const std::string& path) {
  // The other forms never use the home directory, so an empty one serves and no lookup is made.
  if (FormOf(path) != TildeForm::Home) return ExpandHomeDirectory(path, std::string());
  // Start-up runs on one thread; the home directory found first serves every later path.
  static std::optional<std::string> home;
  // Only a success is stored; after a failure the next "~" path looks again.
  if (!home) {
    auto found = FindHomeDirectory();
    if (!found) return std::unexpected(found.error());
    home = std::move(*found);
  }
  return ExpandHomeDirectory(path, *home);
}
