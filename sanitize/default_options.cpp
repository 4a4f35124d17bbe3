// Default sanitizer settings and leak suppressions compiled into every program of the
// sanitizer build. Tests start the tool with a cleared environment, so *SAN_OPTIONS variables
// would not reach it; these defaults make any report end the process with the distinctive
// status 99, which the test support treats as a failure of the test that ran the program. The
// suppressions are compiled in rather than read from a file, so a program that a test runs as
// another user (who may not enter the clone) finds them all the same.
extern "C" {

const char* __asan_default_options() {
  return "exitcode=99:halt_on_error=1:abort_on_error=0:detect_leaks=1:"
         "detect_stack_use_after_return=1:strict_string_checks=1";
}

const char* __ubsan_default_options() {
  return "exitcode=99:halt_on_error=1:abort_on_error=0:print_stacktrace=1";
}

const char* __lsan_default_options() {
  // A suppressed leak must not add a summary to standard error, which the tests compare.
  return "exitcode=99:print_suppressions=0";
}

// Leak reports the sanitizer build ignores, one "leak:<function or library>" line each.
// Connections are kept reachable until the process ends, so they need none. Add an entry only
// for a one-time allocation inside a system library that lives until the process exits, with a
// comment saying which and why.
//
// What libldap forgets itself, such as the notice of disconnection it drops with the request it
// was reading, needs no entry: the tool's calls that send requests and wait for answers make the
// checker ignore the client's own allocations, and every message the client hands over carries
// a claim of the tool's, which shows as a leak when the tool forgets the message (see
// src/connection/library_allocations.hpp). A broader entry such as "leak:liblber" would hide
// those too: libldap has no frame pointers, so every allocation it makes ends in liblber.
const char* __lsan_default_suppressions() {
  // libldap's GnuTLS layer sets up a priority cache for each new TLS context and, when a cipher
  // suite is configured (the tool adds the TLS 1.2 minimum there), replaces it without freeing
  // the first one: about 8 KiB per context, one or two contexts per process.
  return "leak:gnutls_priority_init\n";
}

const char* __tsan_default_options() {
  return "exitcode=99:halt_on_error=1:second_deadlock_stack=1";
}

}  // extern "C"
