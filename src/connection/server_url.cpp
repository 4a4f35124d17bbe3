// Builds exactly one ldaps URL from the configured server name and port, keeping the host and
// port it names.
#include "connection/server_url.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "connection/result_error.hpp"

namespace {

constexpr std::uint64_t kHighestPort = 65535;
constexpr int kLDAPSPort = 636;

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
  for (const char c : {'/', '?', '#', '@', '%'}) {
    if (name.find(c) != std::string_view::npos) {
      return std::string("the server name contains \"") + c + "\"";
    }
  }
  if (!name.starts_with('[') && std::ranges::count(name, ':') > 1) {
    return "an IPv6 address must stand in brackets, as in [::1]";
  }
  if (const std::size_t close = name.find(']'); name.starts_with('[') &&
                                                 close != std::string_view::npos &&
                                                 close + 1 < name.size() && name[close + 1] != ':') {
    return "the server name holds more than a port after \"]\"";
  }
  return std::nullopt;
}

// The host and port of a checked server name ("host", "host:port", "[address]:port"), with the
// configured port when it is not 0. A port the name holds is taken as far as it is digits: one
// with other characters, or given twice, makes a URL the client refuses before it dials.
void SplitServerName(std::string_view name, std::uint64_t configured_port, ServerAddress& server) {
  std::string_view port_text;
  if (name.starts_with('[')) {
    const std::size_t close = name.find(']');
    server.host = name.substr(1, close == std::string_view::npos ? close : close - 1);
    if (close != std::string_view::npos) port_text = name.substr(close + 1);
  } else {
    const std::size_t colon = name.find(':');
    server.host = name.substr(0, colon);
    if (colon != std::string_view::npos) port_text = name.substr(colon);
  }
  int port = 0;
  if (port_text.starts_with(':')) {
    std::from_chars(port_text.data() + 1, port_text.data() + port_text.size(), port);
  }
  if (configured_port != 0) port = static_cast<int>(configured_port);
  server.port = port != 0 ? port : kLDAPSPort;
}

}  // namespace

Result<ServerAddress> ServerURL(const Config& config) {
  ServerAddress server;
  server.url = "ldaps://" + config.Servername;
  if (config.ServerPort != 0) server.url += ":" + std::to_string(config.ServerPort);
  std::optional<std::string> problem = ProblemOfServerName(config.Servername);
  if (!problem && config.ServerPort > kHighestPort) {
    problem = "the port " + std::to_string(config.ServerPort) + " is above " +
              std::to_string(kHighestPort);
  }
  if (problem) {
    return std::unexpected(
        NetworkError("cannot use server URL \"" + server.url + "\": " + *problem));
  }
  SplitServerName(config.Servername, config.ServerPort, server);
  return server;
}
