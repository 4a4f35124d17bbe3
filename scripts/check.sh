#!/usr/bin/env bash
# Everything CI runs: the optimised suite (scripts/test.sh), the suite again under the
# sanitizers, each fuzz target for 20 seconds from its corpus, a build with other organisation
# names and, as root, the Debian package built twice, compared, installed, checked and removed. Runs every step even after a failure
# and fails when any failed; ends with CTest's summary line of the optimised suite.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
scripts/test.sh 2>&1 | tee "$log" || status=$?
scripts/sanitize.sh || status=$?
scripts/fuzz.sh 20 || status=$?
scripts/other_names_test.sh || status=$?
if [ "$(id -u)" -eq 0 ]; then
  scripts/package_test.sh || status=$?
else
  echo "Package test skipped: it installs the package, so it needs root." >&2
fi
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true
exit "$status"
