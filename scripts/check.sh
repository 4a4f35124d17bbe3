#!/usr/bin/env bash
# Everything CI runs: the optimised suite (scripts/test.sh) and its slow tier, the suite again
# under the sanitizers, each fuzz target for 20 seconds from its corpus, a build with other
# organisation names and, as root, the Debian package built twice, compared, installed, checked
# and removed, and the quick suite and the package test once more on Debian 13 in a chroot
# (scripts/other_release_test.sh). Runs every step even after a failure and fails when any
# failed; ends with CTest's summary lines of the optimised suite, of its slow tier and of the
# Debian 13 suite.
# The slow tier (suites named Slow*: tests that wait out the tool's 60- and 120-second bounds)
# takes little processor time, so it runs beside the sanitizer build and suite; its output is
# shown when they end. The fuzz targets and the build with other names compile beside them too,
# at the lowest priority. The Debian 13 chroot is made and its packages installed (mostly
# downloads) beside the first suite; once that suite and the demo are done it builds, at the
# lowest priority, beside the sanitizer stage, whose suite mostly waits on servers, then runs
# its suites beside what follows.
# Its output is shown when it ends. After each stage of its own, check.sh prints how long the
# stage took and when it ended, counted from the start.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
slow_log=$(mktemp)
prebuild_log=$(mktemp)
release_log=$(mktemp)
release_lock=$(mktemp)
release_stage=
cleanup() {
  # An interrupted run ends the Debian 13 stage too, which removes its chroot.
  [ -z "$release_stage" ] || { kill "$release_stage" 2>/dev/null && wait "$release_stage"; } || true
  rm -f "$log" "$slow_log" "$prebuild_log" "$release_log" "$release_lock"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
status=0
began=$SECONDS
# Runs a stage's command and prints its time; the command's status is the stage's.
timed() {
  local name=$1 started=$SECONDS stage_status=0
  shift
  "$@" || stage_status=$?
  echo "check.sh: $name: $((SECONDS - started)) s, ended $((SECONDS - began)) s in" >&2
  return "$stage_status"
}
timed "set-up" scripts/setup.sh  # debootstrap among them, before the Debian 13 stage starts

if [ "$(id -u)" -eq 0 ]; then
  exec 9>"$release_lock"
  flock 9
  scripts/other_release_test.sh --build-after "$release_lock" trixie >"$release_log" 2>&1 &
  release_stage=$!
else
  echo "Debian 13 stage skipped: debootstrap and chroot need root." >&2
fi

timed "test.sh" scripts/test.sh 2>&1 | tee "$log" || status=$?
# The demo builds in build/ as the tests do: after the suite it has nothing to rebuild.
echo "== the demo after the suite"
built=$(stat -c %Y build/zelk-ldap-query 2>/dev/null) || true
timed "the demo" scripts/demo.sh >/dev/null || status=$?
if [ "$(stat -c %Y build/zelk-ldap-query 2>/dev/null)" != "$built" ]; then
  echo "check.sh: FAIL: the demo configured build/ otherwise than the tests and rebuilt the program" >&2
  status=1
fi
[ -z "$release_stage" ] || flock -u 9
(cd build && ctest --output-on-failure --parallel 2 --timeout 600 --tests-regex '^Slow') \
  >"$slow_log" 2>&1 &
slow_tier=$!
# The fuzz targets and the build with other names compile at the lowest priority beside the
# sanitizer stage too; their own stages then find them built.
(ZELK_BUILD_ONLY=1 nice -n 19 scripts/fuzz.sh &&
  ZELK_BUILD_ONLY=1 nice -n 19 scripts/other_names_test.sh) >"$prebuild_log" 2>&1 &
prebuilds=$!
timed "sanitize.sh" scripts/sanitize.sh || status=$?
timed "the rest of the slow tier" wait "$slow_tier" || status=$?
echo "== the slow tier of the optimised suite"
cat "$slow_log"
timed "the rest of the fuzz and other names builds" wait "$prebuilds" ||
  { status=1; cat "$prebuild_log"; }
timed "fuzz.sh" scripts/fuzz.sh 20 || status=$?
timed "other_names_test.sh" scripts/other_names_test.sh || status=$?
if [ "$(id -u)" -eq 0 ]; then
  timed "package_test.sh" scripts/package_test.sh || status=$?
else
  echo "Package test skipped: it installs the package, so it needs root." >&2
fi
if [ -n "$release_stage" ]; then
  timed "the rest of the Debian 13 stage" wait "$release_stage" || status=$?
  release_stage=
  echo "== Debian 13"
  cat "$release_log"
fi
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true
grep -E '^[0-9]+% tests passed' "$slow_log" | tail -n 1 | sed 's/^/slow tier: /' || true
grep -E '^[0-9]+% tests passed' "$release_log" | tail -n 1 | sed 's/^/Debian 13: /' || true
exit "$status"
