// The one ldaps URL of the configured server with the host and port it names, and the checks
// that keep it to one host.
#pragma once

#include <string>

#include "common/error.hpp"
#include "config/config.hpp"

// The server as the client dials it.
struct ServerAddress {
  std::string url;   // "ldaps://<server>:<port>", or "ldaps://<server>" when the port is 0
  std::string host;  // an IPv6 address without its brackets
  int port = 0;      // 636 when the URL names none
};

// The URL "ldaps://<server>:<port>", or "ldaps://<server>" when the port is 0, with its parts.
// The client reads a list of URLs, and a URL names more than a host, so a server name that
// could make it more than one ldaps URL of one host fails before any socket is opened: white
// space or other control characters, a comma, "/", "?", "#", "@", "%" (which the client reads
// as an escape, so it would dial another host than the one named), a URL scheme, an IPv6
// address outside brackets (more than one colon) or anything but a port after one; so does a
// port above 65535. The error is a result error with code 200 "Network Error" naming the URL
// and what is wrong with it.
Result<ServerAddress> ServerURL(const Config& config);
