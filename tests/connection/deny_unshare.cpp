// Runs a program under a seccomp filter that makes unshare fail with EPERM, as the default
// seccomp profiles of container engines do: deny_unshare PROGRAM [ARGUMENTS...].
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#if !defined(__x86_64__)
#error "the filter is written for x86-64 system calls"
#endif

namespace {

// Every system call but unshare of the x86-64 convention is allowed; calls of another
// convention (such as i386 through int 0x80) carry other numbers and are left alone.
constexpr sock_filter kFilter[] = {
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 3),
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 0, 1),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: deny_unshare PROGRAM [ARGUMENTS...]\n");
    return 125;
  }
  const sock_fprog program{static_cast<unsigned short>(sizeof kFilter / sizeof kFilter[0]),
                           const_cast<sock_filter*>(kFilter)};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::fprintf(stderr, "deny_unshare: cannot install the filter: %s\n", std::strerror(errno));
    return 125;
  }
  // The filter is checked before the program runs, so a run under it proves what it claims.
  if (unshare(CLONE_FS) == 0 || errno != EPERM) {
    std::fprintf(stderr, "deny_unshare: unshare is not refused with EPERM\n");
    return 125;
  }
  execv(argv[1], argv + 1);
  std::fprintf(stderr, "deny_unshare: cannot run %s: %s\n", argv[1], std::strerror(errno));
  return 126;
}
