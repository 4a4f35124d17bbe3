#!/usr/bin/env bash
# The everyday test command: installs what is missing, builds the program and its tests
# (optimised, into build/) and runs the suite through CTest, all but the slow tier: the tests
# whose suite name starts with "Slow" wait out the tool's real 60- and 120-second bounds;
# scripts/check.sh runs them too, and `cd build && ctest -R '^Slow'` runs them alone. Most
# tests wait on servers and the program more than they compute, so two run per processor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
ctest --output-on-failure --parallel "$(($(nproc) * 2))" --timeout 600 --exclude-regex '^Slow'
