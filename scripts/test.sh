#!/usr/bin/env bash
# The everyday test command: installs what is missing, builds the program and its tests
# (optimised, into build/) and runs the whole suite through CTest. Set ZELK_SKIP_SLOW=1 to skip
# the tests that wait out the full 60-second connection bound. scripts/check.sh runs this and
# everything else CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
