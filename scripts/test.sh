#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest; then the suite again in
# a sanitizer build, each fuzz target briefly from its corpus and, as root, the Debian package
# installed and removed. Set ZELK_SKIP_SLOW=1 to skip the tests that wait out the full
# 60-second connection bound.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 2>&1 | tee "$log" || status=$?
../scripts/sanitize.sh || status=$?  # the suite again under the sanitizers
../scripts/fuzz.sh 20 || status=$?  # each fuzz target for 20 seconds from its corpus
if [ "$(id -u)" -eq 0 ]; then ../scripts/package_test.sh || status=$?; else echo "Package test skipped: it installs the package, so it needs root." >&2; fi
# End with CTest's summary line, after its list of skipped tests.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true
exit "$status"
