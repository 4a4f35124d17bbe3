#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer into build-sanitize/ and runs the whole suite there, the real binary included.
# Then builds the connection tests, the only ones whose code starts threads, with
# ThreadSanitizer into build-tsan/ (at the lowest priority, beside the first suite, which mostly
# waits on servers) and runs them, the real binary included. Every instrumented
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
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_SANITIZE_THREAD=ON \
  "${launcher[@]}" >/dev/null
nice -n 19 cmake --build build-tsan --target connection_tests >build-tsan/build.log 2>&1 &
tsan_build=$!
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)" --timeout 900 \
  --exclude-regex '^Slow') || status=$?

wait "$tsan_build" || { cat build-tsan/build.log; exit 1; }
ZELK_SKIP_SLOW=1 build-tsan/tests/connection_tests \
  --gtest_filter='-HostileTransportTest.BigHonestGroupIsRead' || status=$?
exit "$status"
