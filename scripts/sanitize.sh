#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer into build-sanitize/ and runs the whole suite there, the real binary included.
# Every instrumented program ends with status 99 after a report, which fails the test that
# ran it. The tests that wait out the 60-second connection bound run in build/ only.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_SANITIZE=ON \
  -DZELK_TEST_CACHE_DIR="$PWD/build/test-cache" \
  "${launcher[@]}" >/dev/null
cmake --build build-sanitize
cd build-sanitize
ZELK_SKIP_SLOW=1 ctest --output-on-failure --parallel "$(nproc)" --timeout 900
