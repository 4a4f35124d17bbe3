// Builds exactly one ldaps URL from the configured server name and port.
#include "connection/server_url.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "connection/result_error.hpp"

namespace {

constexpr std::uint64_t kHighestPort = 65535;

bool IsControlOrSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7f;
}

// What makes `name` more than the host part of one URL, or nothing when it is fine.
std::optional<std::string> ProblemOfServerName(std::string_view name) {
  if (std::ranges::any_of(name, IsControlOrSpace)) {
    return "the server name contains white space or a control character";
  }
  if (name.find(',') != std::string_view::npos) return "the server name contains \",\"";
  if (name.find("://") != std::string_view::npos) return "the server name carries a URL scheme";
  for (const char c : {'/', '?', '#', '@'}) {
    if (name.find(c) != std::string_view::npos) {
      return std::string("the server name contains \"") + c + "\"";
    }
  }
  if (!name.starts_with('[') && std::ranges::count(name, ':') > 1) {
    return "an IPv6 address must stand in brackets, as in [::1]";
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> ServerURL(const Config& config) {
  std::string url = "ldaps://" + config.Servername;
  if (config.ServerPort != 0) url += ":" + std::to_string(config.ServerPort);
  std::optional<std::string> problem = ProblemOfServerName(config.Servername);
  if (!problem && config.ServerPort > kHighestPort) {
    problem = "the port " + std::to_string(config.ServerPort) + " is above " +
              std::to_string(kHighestPort);
  }
  if (problem) {
    return std::unexpected(NetworkError("cannot use server URL \"" + url + "\": " + *problem));
  }
  return url;
}
