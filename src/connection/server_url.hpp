// The one ldaps URL of the configured server, and the checks that keep it to one host.
#pragma once

#include <string>

#include "common/error.hpp"
#include "config/config.hpp"

// "ldaps://<server>:<port>", or "ldaps://<server>" when the port is 0. The client reads a list
// of URLs, and a URL names more than a host, so a server name that could make it more than one
// ldaps URL of one host fails before any socket is opened: white space or other control
// characters, a comma, "/", "?", "#", "@", a URL scheme, or an IPv6 address outside brackets
// (more than one colon); so does a port above 65535. The error is a result error with code 200
// "Network Error" naming the URL and what is wrong with it.
Result<std::string> ServerURL(const Config& config);
