#!/usr/bin/env bash
# Builds the Debian package of zelk-ldap-query with CPack and checks it with lintian.
#   scripts/package.sh [build-dir]
# Uses build-dir (default build-package/, configured here as a RelWithDebInfo build without
# the tests) and builds what is missing there; the binary is stripped into the package.
# Lintian's report goes to standard error; the last line on standard output is the path of
# the package. Fails when lintian reports an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

scripts/setup.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target zelk-ldap-query zelk_installed_files >&2
rm -f "$build"/zelk-ldap-query_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(ls "$(cd "$build" && pwd)"/zelk-ldap-query_*.deb)

echo "lintian $(basename "$deb"):" >&2
status=0
lintian --fail-on error --display-info "$deb" >&2 || status=$?
[ "$status" -eq 0 ] && echo "lintian: no errors" >&2
[ "$status" -eq 0 ] || { echo "package.sh: lintian reports errors" >&2; exit 1; }
echo "$deb"
