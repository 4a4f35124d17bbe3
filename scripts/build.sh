#!/usr/bin/env bash
# Configures build/ (optimised, with the tests, through ccache when present) and builds the
# named targets there, or everything. The demo and the tests both build through here, so they
# share one configuration and neither rebuilds what the other has built.
#   scripts/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/compiler_cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build build "${targets[@]}"
