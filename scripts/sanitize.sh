#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer into build-sanitize/ and runs the whole suite there, the real binary included.
# Then builds the connection tests, the only ones whose code starts threads, with
# ThreadSanitizer into build-tsan/ and runs them, the real binary included. Every instrumented
# program ends with status 99 after a report, which fails the test that ran it. The tests that
# wait out the 60- and 120-second bounds (suites named Slow*) run in build/ only, and so does
# the test of a two-million-member group, which starts no thread.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/compiler_cache.sh
status=0
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_SANITIZE=ON \
  -DZELK_TEST_CACHE_DIR="$PWD/build/test-cache" \
  "${launcher[@]}" >/dev/null
cmake --build build-sanitize
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)" --timeout 900 \
  --exclude-regex '^Slow') || status=$?

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_SANITIZE_THREAD=ON \
  "${launcher[@]}" >/dev/null
cmake --build build-tsan --target connection_tests
ZELK_SKIP_SLOW=1 build-tsan/tests/connection_tests \
  --gtest_filter='-HostileTransportTest.BigHonestGroupIsRead' || status=$?
exit "$status"
