// Resolves the server's name once, learns why the client could not reach the server (the
// resolver's code or the system's error number of a TCP connect, turned into words by value)
// and words the error of a failed connect.
#include "connection/connect_failure.hpp"

#include <fcntl.h>
#include <ldap.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "connection/result_error.hpp"

namespace {

// The error number of one non-blocking TCP connect to `address`: 0 when it stood before the
// deadline, ETIMEDOUT when the deadline came first.
int ConnectError(const addrinfo& address, std::chrono::steady_clock::time_point deadline) {
  const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        address.ai_protocol);
  if (fd < 0) return errno;
  int error = connect(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
  while (error == EINPROGRESS || error == EINTR) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = ETIMEDOUT;
      break;
    }
    pollfd watched{fd, POLLOUT, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0) {
      error = errno == EINTR ? EINPROGRESS : errno;
      continue;
    }
    if (ready == 0) continue;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  }
  close(fd);
  return error;
}

}  // namespace

std::string ServerPlace(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + " port " + std::to_string(port);
}

void AddressListFree::operator()(addrinfo* list) const { freeaddrinfo(list); }

std::expected<AddressList, std::string> ResolveServer(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* raw = nullptr;
  const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &raw);
  AddressList addresses(raw);
  if (resolved != 0) {
    const char* reason = resolved == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(resolved);
    return std::unexpected("cannot resolve " + host + ": " + reason);
  }
  return addresses;
}

// The client keeps no error number of a failed connect, only a text for its debug log, so the
// attempt is made once more here, where the codes are at hand. An address that refused or is
// unreachable fails again the same way at once.
std::optional<std::string> FindWhyUnreachable(const addrinfo* addresses, const std::string& host,
                                              int port,
                                              std::chrono::steady_clock::time_point deadline) {
  int error = 0;
  for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
    error = ConnectError(*address, deadline);
    if (error == 0) return std::nullopt;
  }
  if (error == 0) return std::nullopt;  // no address at all
  return "cannot connect to " + ServerPlace(host, port) + ": " + std::strerror(error);
}

Error ConnectTimeoutError(bool tcp_stood, const std::string& host, int port,
                          std::chrono::seconds bound) {
  const std::string what = tcp_stood ? "no TLS session with " : "no connection to ";
  return NetworkError(what + ServerPlace(host, port) + " within " + std::to_string(bound.count()) +
                      " seconds");
}

Error ConnectFailureError(LDAP* handle, int rc, const std::optional<std::string>& tls_reason,
                          const std::optional<std::string>& unreachable) {
  if (ClientOutOfMemory(rc)) return OutOfMemory();
  if (tls_reason) return NetworkError(std::string(ldap_err2string(rc)) + ": " + *tls_reason);
  if (unreachable) return NetworkError(*unreachable);
  return NetworkError(DescribeClientError(handle, rc));
}
