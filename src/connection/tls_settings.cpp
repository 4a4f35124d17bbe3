// Prepares the client's shared TLS context away from the working directory, on a thread whose
// working directory is "/".
#include "connection/tls_settings.hpp"

#include <fcntl.h>
#include <ldap.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "connection/result_error.hpp"
#include "common/thread_start.hpp"

namespace {

// The GnuTLS build of the client does not apply LDAP_OPT_X_TLS_PROTOCOL_MIN; its cipher suite
// setting is a GnuTLS priority string, to which removing the older versions can be added,
// keeping what the configuration chose otherwise.
int RequireTLS12InPriority() {
  if (ClientTLSPackage() != TLSPackage::GnuTLS) return LDAP_OPT_SUCCESS;
  char* configured = nullptr;
  ldap_get_option(nullptr, LDAP_OPT_X_TLS_CIPHER_SUITE, &configured);
  std::string priority = configured != nullptr && *configured != '\0' ? configured : "NORMAL";
  ldap_memfree(configured);
  priority += ":-VERS-SSL3.0:-VERS-TLS1.0:-VERS-TLS1.1";
  return ldap_set_option(nullptr, LDAP_OPT_X_TLS_CIPHER_SUITE, priority.c_str());
}

// The system's root certificates, as the ca-certificates package of Debian and its
// derivatives gathers them, and as GnuTLS on those systems reads its own system trust.
constexpr const char* kSystemRootStore = "/etc/ssl/certs/ca-certificates.crt";

// This build of the client trusts nothing by itself: without a CA file or folder named in the
// configuration (the LDAPTLS_CACERT* variables, the user's ldaprc, the system-wide ldap.conf,
// which only an optional package fills in) every server would be refused. Then the system's
// root store is trusted; a CA named anywhere replaces it.
int TrustSystemRootsUnlessNamed() {
  char* file = nullptr;
  char* folder = nullptr;
  ldap_get_option(nullptr, LDAP_OPT_X_TLS_CACERTFILE, &file);
  ldap_get_option(nullptr, LDAP_OPT_X_TLS_CACERTDIR, &folder);
  const bool named = file != nullptr || folder != nullptr;
  ldap_memfree(file);
  ldap_memfree(folder);
  if (named) return LDAP_OPT_SUCCESS;
  return ldap_set_option(nullptr, LDAP_OPT_X_TLS_CACERTFILE, kSystemRootStore);
}

// The client loads the CA file when it builds the context, and when it cannot, it says no more
// than that it cannot contact the server. So the file the settings name is opened first, and
// the user learns which file it is and why it cannot be read. A FIFO does not block the open.
Result<void> CheckCAFileReadable() {
  char* configured = nullptr;
  ldap_get_option(nullptr, LDAP_OPT_X_TLS_CACERTFILE, &configured);
  if (configured == nullptr) return {};
  const std::string path = configured;
  ldap_memfree(configured);
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    char byte = 0;
    if (read(fd, &byte, 1) < 0 && errno != EAGAIN) error = errno;  // a folder fails here
    close(fd);
  }
  if (error == 0) return {};
  return std::unexpected(NetworkError("cannot read the CA file \"" + path + "\": " +
                                      std::strerror(error)));
}

// The client reads its configuration once, at its first use: the system-wide file, then
// `ldaprc` and `.ldaprc` in the home directory and `ldaprc` in the working directory, and the
// files LDAPCONF and LDAPRC name, relative names against the working directory too; the CA
// files those settings name are loaded when the shared context is built. A working directory
// may be anyone's (a shared folder, an unpacked archive), and a `TLS_CACERT` there would make
// the tool trust a server of the folder's owner. So both steps run with "/" as the working
// directory, which only root can write to, like the system-wide file; relative paths in the
// settings then resolve against "/".
Result<void> SetUpSharedContext() {
  const int demand = LDAP_OPT_X_TLS_DEMAND;
  const int tls_1_2 = LDAP_OPT_X_TLS_PROTOCOL_TLS1_2;
  const int client_side = 0;
  int rc = ldap_set_option(nullptr, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
  if (rc == LDAP_OPT_SUCCESS) rc = ldap_set_option(nullptr, LDAP_OPT_X_TLS_PROTOCOL_MIN, &tls_1_2);
  if (rc == LDAP_OPT_SUCCESS) rc = RequireTLS12InPriority();
  if (rc == LDAP_OPT_SUCCESS) rc = TrustSystemRootsUnlessNamed();
  if (rc == LDAP_OPT_SUCCESS) {
    if (auto readable = CheckCAFileReadable(); !readable) return readable;
  }
  // Handles use the shared context because a handle's own one would not inherit the CA settings.
  if (rc == LDAP_OPT_SUCCESS) rc = ldap_set_option(nullptr, LDAP_OPT_X_TLS_NEWCTX, &client_side);
  if (rc != LDAP_OPT_SUCCESS) {
    return std::unexpected(
        NetworkError("cannot set up the TLS client: " + DescribeClientError(nullptr, rc)));
  }
  return {};
}

// Runs `step` on a thread of its own whose working directory is "/" and waits for it to end.
// Where the system lets a thread have a working directory of its own, the process's working
// directory never changes; where it does not (unshare refused, as in containers), the whole
// process moves to "/" for good. Either way the old one may be one the user cannot even search.
// Fails, without running `step`, with "cannot start a thread: ..." or, when even "/" cannot
// be entered, "cannot leave the working directory: ...". An exception of `step` (such as
// std::bad_alloc) is thrown again on the calling thread.
Result<void> RunInRootDirectory(const std::function<void()>& step) {
  Result<void> result;
  std::exception_ptr failure;  // an exception of `step`, thrown again on this thread
  // Unsharing the file-system attributes gives this thread its own working directory: changing
  // it moves no other thread, and nothing has to change it back, which would fail when the
  // user cannot search the old one.
  //
  // Containers often refuse unshare (the default seccomp profiles of Docker and Podman deny it
  // without CAP_SYS_ADMIN), whatever the error number. Then no thread can have a working
  // directory of its own, and going back to the old one is no option either: fchdir to a folder
  // the user cannot search fails too. So the whole process moves to "/" for good. Nothing after
  // the set-up depends on the working directory: the configuration files were read before, by
  // absolute paths, the client's files are read here, and the tool writes no files. Running the
  // step in the calling process rather than in a helper process is what keeps the client's
  // settings in this process's memory.
  auto thread = StartThread([&result, &failure, &step] {
    try {
      (void)unshare(CLONE_FS);  // on failure, chdir moves every thread of the process
      if (chdir("/") != 0) {
        result = std::unexpected(Error::Plain(std::string("cannot leave the working directory: ") +
                                              std::strerror(errno)));
        return;
      }
      step();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (!thread) return std::unexpected(thread.error());
  thread->join();
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace

Result<void> PrepareTLSClient() {
  Result<void> prepared;
  auto ran = RunInRootDirectory([&prepared] { prepared = SetUpSharedContext(); });
  if (!ran) return std::unexpected(NetworkError("cannot set up the TLS client: " + ran.error().text));
  return prepared;
}

TLSPackage ClientTLSPackage() {
  char* package = nullptr;
  ldap_get_option(nullptr, LDAP_OPT_X_TLS_PACKAGE, &package);
  const std::string_view name = package != nullptr ? package : "";
  const TLSPackage named = name == "GnuTLS"    ? TLSPackage::GnuTLS
                           : name == "OpenSSL" ? TLSPackage::OpenSSL
                                               : TLSPackage::Other;
  ldap_memfree(package);
  return named;
}
