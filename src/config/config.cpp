// The configuration record, its start-up loading from files and its check before a lookup.
#include "config/config.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "common/log.hpp"
#include "config/home_directory.hpp"
#include "config/yaml_decoder.hpp"
#include "organisation.hpp"
#include "report/string_replacer.hpp"

namespace {

// The whole content of a file, or nothing when it cannot be read for any reason
// (missing, no permission, a directory).
std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[65536];
  // A read may deliver less than the buffer holds, so only 0 marks the end. A directory opens for
  // reading but fails at the first read, which yields nothing.
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data came; trying again loses nothing.
      if (errno == EINTR) continue;
      close(fd);
      return std::nullopt;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

}  // namespace

Config DefaultConfig() {
  Config config;
  config.Servername = kDefaultServername;
  config.ServerPort = 636;
  return config;
}

Config& GlobalConfig() {
  static Config config = DefaultConfig();
  return config;
}

std::vector<std::string>& ConfigFiles() {
  // Files are decoded in this order into one record, so a value in the second replaces the same
  // value from the first.
  static std::vector<std::string> files{"/etc/zelk-ldap-query.yaml",
                                        "~/.config/zelk-ldap-query.yaml"};
  return files;
}

void LoadStartupConfig() {
  Config& config = GlobalConfig();
  // Values set earlier are lost, so whatever must override the files has to be set after this
  // call.
  config = DefaultConfig();
  // All paths are expanded before any file is read, so a path that cannot be expanded ends the
  // process before decoding starts.
  for (std::string& path : ConfigFiles()) {
    auto expanded = ExpandHomeDirectory(path);
    if (!expanded) LogFatal("Unable to expand config filename: " + expanded.error().text);
    path = *expanded;
  }
  for (const std::string& path : ConfigFiles()) {
    auto content = ReadWholeFile(path);
    // An unreadable file is skipped without a message, whereas one that reads but does not decode
    // ends the process.
    if (!content) continue;
    auto decoded = DecodeConfigYAML(*content, config);
    if (!decoded) {
      LogFatalLines("Unable to decode config file " + path + ": " + decoded.error().text);
    }
  }
}

void CheckConfig(const Config& config) {
  if (config.Servername.empty()) LogFatal("Please specify a server name.");
  if (config.BindDN.empty()) LogFatal("Please specify a bind DN.");
  if (config.BindPassword.empty()) LogFatal("Please specify a password.");
  if (!config.EmptyStringIndicator.empty()) {
    // The replacer captures nothing and reads the global record on each call, so it does not
    // depend on the lifetime of `config` and follows later changes of the global indicator.
    StringReplacer = [](std::string text) {
      if (text.empty()) return GlobalConfig().EmptyStringIndicator;
      return text;
    };
  }
}
