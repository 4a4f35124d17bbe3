#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the package and the demo need, when any
# is missing.
# Idempotent; runs apt-get (as root, or through sudo) only when something must be installed.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config git libgtest-dev libgmock-dev
          nlohmann-json3-dev libldap-dev libyaml-dev libicu-dev slapd ldap-utils openssl
          ca-certificates tzdata python3
          # the sanitizer builds use g++ (ThreadSanitizer needs its runtime); the fuzz targets
          # need clang with libFuzzer
          libtsan2 clang-19 libclang-rt-19-dev
          # the completion tests run each script in its shell; the package test also needs
          # the manual page tools and the Debian packaging tools
          bash-completion zsh fish mandoc man-db dpkg-dev fakeroot file lintian)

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
