#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the package and the demo need, when any
# is missing.
# Idempotent; runs apt-get (as root, or through sudo) only when something must be installed.
#   scripts/setup.sh                 install what is missing
#   scripts/setup.sh --list-build    print the packages a build from source needs, one a line
#                                    (the README's install line lists the same)
# With ZELK_SETUP_SUITES_ONLY=1 in the environment it leaves out what only check.sh's other
# stages use (the sanitizer and fuzzing tool chains, debootstrap): the Debian 13 chroot runs
# no more than the quick suite and the package test.
set -euo pipefail

# Building the program, its completions and its manual page from source.
build_packages=(build-essential cmake ninja-build pkg-config libldap-dev libyaml-dev libicu-dev)
if [ "${1:-}" = "--list-build" ]; then
  printf '%s\n' "${build_packages[@]}"
  exit 0
fi

packages=("${build_packages[@]}" git ccache libgtest-dev libgmock-dev nlohmann-json3-dev
          slapd ldap-utils openssl ca-certificates tzdata python3
          # the completion tests run each script in its shell; the package test also needs
          # the manual page tools, the Debian packaging tools and hardening-check (devscripts)
          bash-completion zsh fish mandoc man-db dpkg-dev fakeroot file lintian devscripts
          # the Active Directory tests provision and run a Samba domain controller (its
          # provisioning needs the VFS modules, its entries are loaded with ldbadd) in a network
          # namespace of its own (unshare, nsenter, ip)
          samba-ad-dc samba-ad-provision samba-dsdb-modules samba-vfs-modules ldb-tools util-linux
          iproute2
          # the 389 Directory Server tests make an instance (dscreate) and replace its
          # certificate (certutil, pk12util)
          389-ds-base libnss3-tools)
if [ "${ZELK_SETUP_SUITES_ONLY:-}" != 1 ]; then
  # the sanitizer builds use g++ (ThreadSanitizer needs its runtime); the fuzz targets need
  # clang with libFuzzer; check.sh runs the suites on Debian 13 too, in a chroot it makes with
  # debootstrap
  packages+=(libtsan2 clang-19 libclang-rt-19-dev debootstrap)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo -n)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q </dev/null
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
