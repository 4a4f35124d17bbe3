// Default sanitizer settings compiled into every program of the sanitizer build.
// Tests start the tool with a cleared environment, so *SAN_OPTIONS variables would not reach
// it; these defaults make any report end the process with the distinctive status 99, which
// the test support treats as a failure of the test that ran the program.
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
  return "exitcode=99:print_suppressions=0:suppressions=" ZELK_LSAN_SUPPRESSIONS;
}

const char* __tsan_default_options() {
  return "exitcode=99:halt_on_error=1:second_deadlock_stack=1";
}

}  // extern "C"
