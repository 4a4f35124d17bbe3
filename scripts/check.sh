#!/usr/bin/env bash
# Everything CI runs: the optimised suite (scripts/test.sh) and its slow tier, the suite again
# under the sanitizers, each fuzz target for 20 seconds from its corpus, a build with other
# organisation names and, as root, the Debian package built twice, compared, installed, checked
# and removed. Runs every step even after a failure and fails when any failed; ends with CTest's
# summary lines of the optimised suite and of its slow tier. The slow tier (suites named
# Slow*: tests that wait out the tool's 60- and 120-second bounds) takes little processor time,
# so it runs beside the sanitizer build and suite; its output is shown when they end.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
slow_log=$(mktemp)
trap 'rm -f "$log" "$slow_log"' EXIT
status=0
scripts/test.sh 2>&1 | tee "$log" || status=$?
(cd build && ctest --output-on-failure --parallel 2 --timeout 600 --tests-regex '^Slow') \
  >"$slow_log" 2>&1 &
slow_tier=$!
scripts/sanitize.sh || status=$?
wait "$slow_tier" || status=$?
echo "== the slow tier of the optimised suite"
cat "$slow_log"
scripts/fuzz.sh 20 || status=$?
scripts/other_names_test.sh || status=$?
if [ "$(id -u)" -eq 0 ]; then
  scripts/package_test.sh || status=$?
else
  echo "Package test skipped: it installs the package, so it needs root." >&2
fi
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true
grep -E '^[0-9]+% tests passed' "$slow_log" | tail -n 1 | sed 's/^/slow tier: /' || true
exit "$status"
