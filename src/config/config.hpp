// The process-wide configuration record and the start-up steps that fill and check it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Config {
  std::string Servername;
  std::uint64_t ServerPort = 0;
  std::string BindDN;
  std::string BindPassword;
  std::string EmptyStringIndicator;
  std::string FieldSeparator;
};

// The built-in defaults: the organisation's server, port 636, everything else empty.
Config DefaultConfig();

// The one configuration record of the process.
Config& GlobalConfig();

// The configuration file paths, in reading order; home-expanded in place by LoadStartupConfig.
std::vector<std::string>& ConfigFiles();

// Sets GlobalConfig to the defaults, expands ConfigFiles and overlays every readable file.
// Ends the process through LogFatal when a path cannot be expanded or a file cannot be decoded.
void LoadStartupConfig();

// Ends the process through LogFatal when the server name, bind DN or password is empty;
// installs the empty-string replacer into StringReplacer when an indicator is configured.
void CheckConfig(const Config& config);
