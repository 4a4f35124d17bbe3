#!/usr/bin/env bash
# Builds the Debian package of zelk-ldap-query with CPack and checks it with lintian.
#   scripts/package.sh [build-dir]
# Uses build-dir (default build-package/, configured here as a RelWithDebInfo build without
# the tests) and builds what is missing there with every processor; the binary is stripped
# into the package. A new build dir takes Debian's hardening flags from dpkg-buildflags
# (DEB_BUILD_MAINT_OPTIONS defaults to hardening=+all), followed by any CPPFLAGS, CXXFLAGS
# and LDFLAGS of the caller. SOURCE_DATE_EPOCH defaults to the time of the last commit and
# fixes the build time the program reports and every file time in the package, so the same
# commit gives the same package wherever and whenever it is built.
# Lintian runs as the unprivileged user nobody on a copy of the package; its report goes to
# standard error. The last line on standard output is the path of the package. Fails when
# lintian reports an error or a warning. Lintian's report is also kept in build-dir/lintian.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

scripts/setup.sh
# With a base folder ccache hands the compiler relative source paths, which the prefix map
# does not cover; the debug information, and with it the build ID, would then depend on it.
unset CCACHE_BASEDIR
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
if [ ! -f "$build/CMakeCache.txt" ]; then
  export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
  # CMake reads CXXFLAGS and LDFLAGS when it first configures; it has no CPPFLAGS of its own.
  # dpkg-buildflags maps this folder to "." in file names (-ffile-prefix-map).
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) ${CPPFLAGS:-} ${CXXFLAGS:-}"
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS) ${LDFLAGS:-}"
  export CXXFLAGS LDFLAGS
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_BUILD_TESTS=OFF \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target zelk-ldap-query zelk_installed_files >&2
rm -f "$build"/zelk-ldap-query_*.deb
# CPack writes the modes of the files it creates (the members of the .deb's ar archive) into
# the package; under the caller's umask they would differ from one builder to the next. The
# staged tree's own modes are set by cmake/NormaliseFileModes.cmake, whoever runs CPack.
(cd "$build" && umask 022 && cpack -G DEB >&2)
deb=$(ls "$(cd "$build" && pwd)"/zelk-ldap-query_*.deb)

# Lintian warns when it runs as root; it reads a copy that the user nobody may read.
echo "lintian $(basename "$deb"):" >&2
lintian_dir=$(mktemp -d)
trap 'rm -rf "$lintian_dir"' EXIT
cp "$deb" "$lintian_dir/"
lintian_as=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$lintian_dir"
  lintian_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env
              env HOME="$lintian_dir")
fi
status=0
(cd "$lintian_dir" && "${lintian_as[@]}" lintian --fail-on error,warning --display-info \
  "$lintian_dir/$(basename "$deb")") >"$build/lintian.txt" 2>&1 || status=$?
cat "$build/lintian.txt" >&2
[ "$status" -eq 0 ] && echo "lintian: no errors or warnings" >&2
[ "$status" -eq 0 ] || { echo "package.sh: lintian reports errors or warnings" >&2; exit 1; }
echo "$deb"
