#!/usr/bin/env bash
# Runs the quick suite (scripts/test.sh) and the package test (scripts/package_test.sh) on
# another Debian release, in a minimal chroot that it makes with debootstrap from the Debian
# mirror this machine's apt sources name, and removes again when done. scripts/check.sh runs it
# for Debian 13 (trixie).
#   scripts/other_release_test.sh [--build-after LOCK] [CODENAME]      (default: trixie)
#   scripts/other_release_test.sh --package DIR [CODENAME]
# A clone of the last commit goes to /srv/zelk-ldap-query in the chroot, a folder every user
# may enter; uncommitted changes are not part of the run. The set-up script installs the
# release's packages there. Each step enters the chroot through a mount and a PID namespace of
# its own (unshare --mount --propagation private --pid): /proc, /sys, /dev and /run are mounted
# in that namespace only, and the chroot's folder, bind-mounted onto itself, becomes its root
# (pivot_root), so that the tests' own mount and user namespaces work as on a machine of that
# release. Every mount and every process of a step ends with its namespace, also when a step
# fails or is interrupted; the chroot is then removed.
# With --build-after LOCK it makes the chroot and installs the packages at once (mostly
# downloads), but builds and tests only once it can take LOCK (flock), which scripts/check.sh
# holds while its own builds and suites run. Tests skipped in the chroot are named at the end.
# With --package DIR it runs neither suite but builds the release's package (scripts/package.sh)
# and copies it to DIR.
# Prints how long each stage took. Needs root, debootstrap, and about 10 GB free below
# ZELK_CHROOT_BASE (default /var/tmp).
set -euo pipefail

lock=
package_dir=
case ${1:-} in
  --build-after) lock=$2; shift 2 ;;
  --package) package_dir=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
esac
codename=${1:-trixie}
cd "$(dirname "$0")/.."

fail() { echo "other_release_test.sh: FAIL: $*" >&2; exit 1; }
step() { echo "other_release_test.sh [$codename]: $*" >&2; }

[ "$(id -u)" -eq 0 ] || fail "run as root: debootstrap, chroot and the package test need it"
command -v debootstrap >/dev/null || fail "debootstrap is missing (scripts/setup.sh installs it)"

# The Debian mirror of this machine's apt sources: the URI of the first deb source that offers
# the machine's own release (VERSION_CODENAME of /etc/os-release, not its -updates or -security
# suite), in one-line (.list) or deb822 (.sources) form.
host_mirror() {
  local codename file
  codename=$(. /etc/os-release && [ "${ID:-}" = debian ] && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 0
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v suite="$codename" '
      { sub(/#.*/, "") }
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == suite || $(i + 1) == suite "/") print $i
      }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v suite="$codename" '
      function flush() {
        if ((" " types " ") ~ / deb / && enabled != "no" && (" " suites " ") ~ (" " suite " ")) {
          split(uris, uri, " ")
          print uri[1]
        }
        types = uris = suites = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[A-Za-z-]+:/ {
        field = tolower(substr($0, 1, index($0, ":") - 1))
        value = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", value)
        if (field == "types") types = value
        else if (field == "uris") uris = value
        else if (field == "suites") suites = value
        else if (field == "enabled") enabled = tolower(value)
      }
      END { flush() }' "$file"
  done
}
mirror=$(host_mirror | grep -E '^https?://' | head -n 1) || true
[ -n "$mirror" ] || fail "no Debian mirror in this machine's apt sources (/etc/apt/sources.list, /etc/apt/sources.list.d/)"

base=${ZELK_CHROOT_BASE:-/var/tmp}
root=$(mktemp -d "$base/zelk-$codename-XXXXXX")
log=$(mktemp)
# Every mount lives in the namespace of one step and ends with it. Should anything still be
# mounted below the chroot all the same, it is unmounted first, and the removal never leaves
# the chroot's own file system.
chroot_step=
cleanup() {
  local mounts
  # Ending a step's unshare ends every process of its namespace (--kill-child). With --fork it
  # ignores SIGTERM and SIGINT, so it gets SIGKILL.
  [ -z "$chroot_step" ] || { kill -KILL "$chroot_step" 2>/dev/null; wait "$chroot_step"; } || true
  mounts=$(findmnt -rn -o TARGET | grep -F "$root/" | sort -r) || true
  [ -z "$mounts" ] || xargs -r -d '\n' umount -l <<<"$mounts" || true
  rm -rf --one-file-system "$root" "$log" || { sleep 1; rm -rf --one-file-system "$root" "$log"; }
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The chroot's root is every user's "/" there: it must be open to them.
chmod 0755 "$root"

# Runs a command in the chroot, as root, with a plain environment (compiler cache off: the
# chroot starts empty and goes again; the set-up script installs only what the quick suite and
# the package test need). Waits for it in the background, so that a signal ends
# the step at once.
in_chroot() {
  unshare --mount --propagation private --pid --fork --kill-child -- /bin/sh -ec '
    root=$1
    shift
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=0755 tmpfs "$root/run"
    cd "$root"
    mkdir -p .host
    pivot_root . .host
    cd /
    umount -l /.host
    rmdir /.host
    exec /usr/sbin/chroot / /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CCACHE_DISABLE=1 ZELK_SETUP_SUITES_ONLY=1 "$@"' sh "$root" "$@" &
  chroot_step=$!
  local step_status=0
  wait "$chroot_step" || step_status=$?
  chroot_step=
  return "$step_status"
}

seconds() { date +%s; }
started=$(seconds)
step "debootstrap --variant=minbase $codename from $mirror"
debootstrap --variant=minbase "$codename" "$root" "$mirror" >"$log" 2>&1 ||
  { tail -n 20 "$log" >&2; fail "debootstrap failed"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Packages install their services but start none of them here.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"
install -d -m 0755 "$root/srv"
git clone -q . "$root/srv/zelk-ldap-query"
release=$(. "$root/etc/os-release" && echo "Debian ${VERSION_ID:-$codename} ($codename)")
step "$release: installing the packages the suites need (scripts/setup.sh)"
in_chroot /srv/zelk-ldap-query/scripts/setup.sh >"$log" 2>&1 ||
  { tail -n 20 "$log" >&2; fail "scripts/setup.sh failed in the chroot"; }
prepared=$(seconds)
step "chroot ready in $((prepared - started)) s"

if [ -n "$package_dir" ]; then
  step "$release: scripts/package.sh"
  in_chroot /bin/sh -c 'cd /srv/zelk-ldap-query && scripts/package.sh' >&2 ||
    fail "scripts/package.sh failed in the chroot"
  cp "$root"/srv/zelk-ldap-query/build-package/zelk-ldap-query_*.deb "$package_dir/"
  ls "$package_dir"/zelk-ldap-query_*+deb"$(. "$root/etc/os-release" && echo "$VERSION_ID")"_*.deb
  exit 0
fi

if [ -n "$lock" ]; then
  step "waiting for the lock $lock"
  flock "$lock" true
fi

status=0
building=$(seconds)
step "$release: scripts/test.sh"
# The chroot's build/ is made whole once and never edited, so it compiles in batches of sources
# (CMake's unity build, as the instrumented builds do), in a third of the processor time; the
# package test's builds there still compile each source alone. Beside check.sh's own stages
# (--build-after) the suite's build takes only the processor time they leave, since their
# suites time the program's answers; the suite itself then runs at the usual priority, for the
# same reason.
build_first='cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
  >/dev/null && '
[ -z "$lock" ] || build_first+='nice -n 19 scripts/build.sh && '
in_chroot /bin/sh -c "cd /srv/zelk-ldap-query && ${build_first}scripts/test.sh" > >(tee "$log") 2>&1 ||
  status=1
tested=$(seconds)
step "$release: scripts/package_test.sh"
in_chroot /bin/sh -c 'cd /srv/zelk-ldap-query && scripts/package_test.sh' || status=1
finished=$(seconds)

# CTest lists the tests that did not run (skipped ones too) after its summary.
skipped=$(sed -n '/^The following tests did not run:/,/^$/p' "$log")
if [ -n "$skipped" ]; then
  step "$release: skipped in the chroot:"
  echo "$skipped" >&2
fi
summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1) || true
step "$release: ${summary:-no test summary}"
step "times: chroot and packages $((prepared - started)) s, waiting $((building - prepared)) s," \
  "test.sh $((tested - building)) s, package test $((finished - tested)) s," \
  "in all $((finished - started)) s"
exit "$status"
