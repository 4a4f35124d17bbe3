#!/usr/bin/env bash
# Builds the program once more with other organisation names and checks that nothing still
# holds the defaults: configures build-names/ with ZELK_DOMAIN_COMPONENTS=dc=corp,dc=acme,dc=test
# and ZELK_DEFAULT_SERVER=ldap.corp.acme.test, runs the end-to-end tests against test
# directories served below that suffix, runs the manual page's examples on the demo directory
# moved below it, and checks that
# configure refuses names that would break the program's strings or the manual page.
#   scripts/other_names_test.sh
# Takes a few minutes on top of the build (which ccache shares with build/).
set -euo pipefail
cd "$(dirname "$0")/.."

readonly kDomainComponents=dc=corp,dc=acme,dc=test
readonly kServer=ldap.corp.acme.test
build=build-names

fail() { echo "other_names_test.sh: FAIL: $*" >&2; exit 1; }
step() { echo "other_names_test.sh: $*" >&2; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
step "configure and build $build with $kDomainComponents and $kServer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DZELK_DOMAIN_COMPONENTS="$kDomainComponents" -DZELK_DEFAULT_SERVER="$kServer" >/dev/null
cmake --build "$build" >/dev/null

step "the program, its template and its manual page carry the other names"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
template=$(HOME=$home "$build/zelk-ldap-query" dumpconfigyaml)
[ "$template" = "servername: $kServer
serverport: 636
binddn: uid=EDIT-THIS-ENTRY,ou=ProxyUser,ou=IDM,$kDomainComponents
bindpassword: insert your password here
emptystringindicator: ∅" ] || fail "dumpconfigyaml prints: $template"
HOME=$home "$build/zelk-ldap-query" --help | grep -qF "(default: \"$kServer\")" ||
  fail "the help does not show $kServer as the server's default"
cmp -s <(echo "$template") "$build/share/zelk-ldap-query.yaml" ||
  fail "the example configuration differs from dumpconfigyaml"
page=$(mandoc -T utf8 "$build/man/zelk-ldap-query.1" | sed 's/.\x08//g')
for name in "ou=unix,ou=IDM,$kDomainComponents" "$kServer"; do
  grep -qF "$name" <<<"$page" || fail "the manual page does not show $name"
done
! grep -qE 'dc=example|ldap\.example\.org' <<<"$page" || fail "the manual page still shows a default name"

# Every suite that runs lookups against a real slapd, which serves the test directories below
# the configured components; only the help texts' test pins the default server name. The
# connection tests that wait out the 60- and 120-second bounds (suites named Slow*) mostly wait,
# so they run beside the others.
step "end-to-end tests against directories below $kDomainComponents"
"$build/tests/connection_tests" --gtest_brief=1 --gtest_filter='Slow*' >"$home/slow.log" 2>&1 &
slow_tests=$!
trap 'kill "$slow_tests" 2>/dev/null; rm -rf "$home"' EXIT
"$build/tests/connection_tests" --gtest_brief=1 --gtest_filter='-Slow*'
"$build/tests/directory_tests" --gtest_brief=1
"$build/tests/report_tests" --gtest_brief=1
"$build/tests/app_tests" --gtest_brief=1 --gtest_filter='-HelpOutputTest.RootHelp*:HelpOutputTest.CommandHelp*'
slow_status=0
wait "$slow_tests" || slow_status=$?
cat "$home/slow.log"
[ "$slow_status" -eq 0 ] || fail "the connection tests named Slow* failed"

step "the manual page's examples, on the demo directory below $kDomainComponents"
scripts/manual_examples_test.sh "$build/zelk-ldap-query" "$build/man/zelk-ldap-query.1"

step "configure refuses names that would break a string literal or the manual page"
refused() {
  local variable=$1 value=$2 out
  if out=$(cmake -S . -B "$home/refused" -G Ninja -DZELK_BUILD_TESTS=OFF \
        -D"$variable=$value" 2>&1); then
    fail "configure accepted $variable=$value"
  fi
  grep -qF "$variable is \"$value\"" <<<"$out" || fail "configure does not name $variable: $out"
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
step "passed"
