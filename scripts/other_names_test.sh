#!/usr/bin/env bash
# Builds the program once more with other organisation names and checks that nothing still
# holds the defaults: configures build-names/ with ZELK_DOMAIN_COMPONENTS=dc=corp,dc=acme,dc=test,
# ZELK_DEFAULT_SERVER=ldap.corp.acme.test and ZELK_CONTACT="Acme Directory Services
# <ldap-help@corp.acme.test>", checks the help, the manual page, the installed README and the
# package's configuration, runs the end-to-end tests against test directories served below
# that suffix, runs the manual page's examples on the demo directory moved below it, and checks
# that configure refuses names that would break the program's strings, the manual page or the
# package's control file.
#   scripts/other_names_test.sh
# Takes a few minutes on top of the build. With ZELK_BUILD_ONLY=1 it only configures and builds.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly kDomainComponents=dc=corp,dc=acme,dc=test
readonly kServer=ldap.corp.acme.test
readonly kContactName="Acme Directory Services"
readonly kContactMail=ldap-help@corp.acme.test
readonly kContact="$kContactName <$kContactMail>"
build=build-names

fail() { echo "other_names_test.sh: FAIL: $*" >&2; exit 1; }
step() { echo "other_names_test.sh: $*" >&2; }

# The suites that run lookups against a real slapd, which serves the test directories below
# the configured components; only they, the program and its installed files are built. After
# scripts/test.sh the compiler cache holds every object that does not carry the names.
readonly kSuites=(app connection directory report)
. scripts/compiler_cache.sh
step "configure and build $build with $kDomainComponents, $kServer and $kContact"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DZELK_DOMAIN_COMPONENTS="$kDomainComponents" -DZELK_DEFAULT_SERVER="$kServer" \
  -DZELK_CONTACT="$kContact" >/dev/null
cmake --build "$build" --target zelk-ldap-query zelk_installed_files "${kSuites[@]/%/_tests}" \
  >/dev/null
[ "${ZELK_BUILD_ONLY:-}" != 1 ] || exit 0

step "the program, its template, its manual page, the README and the package carry the other names"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
template=$(HOME=$home "$build/zelk-ldap-query" dumpconfigyaml)
[ "$template" = "servername: $kServer
serverport: 636
binddn: uid=EDIT-THIS-ENTRY,ou=ProxyUser,ou=IDM,$kDomainComponents
bindpassword: insert your password here
emptystringindicator: ∅" ] || fail "dumpconfigyaml prints: $template"
help=$(HOME=$home "$build/zelk-ldap-query" --help)
grep -qF "(default: \"$kServer\")" <<<"$help" ||
  fail "the help does not show $kServer as the server's default"
[ "$(sed -n '/^AUTHOR:$/{n;p}' <<<"$help")" = "   $kContact" ] ||
  fail "the help's author entry is not $kContact: $help"
cmp -s <(echo "$template") "$build/share/zelk-ldap-query.yaml" ||
  fail "the example configuration differs from dumpconfigyaml"
page=$(mandoc -T utf8 "$build/man/zelk-ldap-query.1" | sed 's/.\x08//g')
for name in "ou=unix,ou=IDM,$kDomainComponents" "$kServer"; do
  grep -qF "$name" <<<"$page" || fail "the manual page does not show $name"
done
grep -qF "Report bugs to $kContactName, $kContactMail." <<<"$(tr -s ' \n' '  ' <<<"$page")" ||
  fail "the manual page's REPORTING BUGS does not name $kContact"
kDefaults='dc=example|DC=example|ldap\.example\.org|idm@example\.org|ZELK Identity Team'
! grep -qE "$kDefaults" <<<"$page" || fail "the manual page still shows a default name"
# The README an install puts into the documentation folder, and the package's maintainer.
readme=$build/share/README.md
for text in "below \`ou=unix,ou=IDM,$kDomainComponents\`" "server \`$kServer\`" \
    "Questions and bug reports go to $kContact." "servername: $kServer"; do
  grep -qF "$text" "$readme" || fail "the installed README does not say: $text"
done
! grep -nE "$kDefaults" "$readme" >&2 || fail "the installed README still shows a default name"
grep -qxF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$kContact\")" "$build/CPackConfig.cmake" ||
  fail "the package's maintainer is not $kContact"
! grep -E "$kDefaults" "$build/CPackConfig.cmake" >&2 ||
  fail "the package's configuration still holds a default name"

# Those suites, but for the help texts' test, which pins the default server name. They run
# through CTest, two per processor as in scripts/test.sh, since most wait on servers; the
# connection tests that wait out the 60- and 120-second bounds (suites named Slow*) pass their
# waits beside the others.
step "end-to-end tests against directories below $kDomainComponents"
labels=$(IFS='|' && echo "${kSuites[*]}")
(cd "$build" && ctest --output-on-failure --parallel "$(($(nproc) * 2))" --timeout 600 \
  --label-regex "^($labels)\$" \
  --exclude-regex '^HelpOutputTest\.(RootHelp|CommandHelp)') >"$home/tests.log" 2>&1 ||
  { cat "$home/tests.log"; fail "the end-to-end tests failed"; }
grep -E '^[0-9]+% tests passed' "$home/tests.log" >&2

step "the manual page's examples, on the demo directory below $kDomainComponents"
scripts/manual_examples_test.sh "$build/zelk-ldap-query" "$build/man/zelk-ldap-query.1"

step "configure refuses names that would break a string literal, the manual page or the control file"
refused() {
  local variable=$1 value=$2 out
  if out=$(cmake -S . -B "$home/refused" -G Ninja -DZELK_BUILD_TESTS=OFF \
        -D"$variable=$value" 2>&1); then
    fail "configure accepted $variable=$value"
  fi
  # CMake wraps its message at spaces; a value of single spaces reads the same unwrapped.
  grep -qF "$variable is \"$value\"" <<<"$(tr -s ' \n' '  ' <<<"$out")" ||
    fail "configure does not name $variable: $out"
  rm -rf "$home/refused"
}
for value in 'dc=ex"ample,dc=org' 'dc=a\b,dc=org' 'dc=example,dc=org\n.SH' 'ou=x,dc=org' \
    'dc=example,,dc=org' 'dc=-x,dc=org' ''; do
  refused ZELK_DOMAIN_COMPONENTS "$value"
done
for value in 'ldap example.org' 'ldap"x.org' '.TH' 'ldap.example.org\' 'ldap.-x.org' \
    'ldaps://ldap.example.org' '::1' ''; do
  refused ZELK_DEFAULT_SERVER "$value"
done
for value in 'Acme' '<help@acme.test>' 'Acme help@acme.test' 'Acme "IT" <help@acme.test>' \
    'Acme\IT <help@acme.test>' 'Acme, IT <help@acme.test>' 'Acme;IT <help@acme.test>' \
    '.TH x <help@acme.test>' 'Acme <help@acme>' 'Acme <help@@acme.test>' 'Acme <he lp@acme.test>' \
    'Acme <help..desk@acme.test>' 'Acme <help@-acme.test>' 'Acme <help@acme.test> x' \
    'Acme <help@acme.test>\n.SH' 'Ácme <help@acme.test>' '' \
    "$(printf 'A%.0s' {1..65}) <help@acme.test>" "Acme <$(printf 'h%.0s' {1..65})@acme.test>"; do
  refused ZELK_CONTACT "$value"
done
step "passed"
