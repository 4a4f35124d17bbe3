#!/usr/bin/env bash
# Checks that every example of the manual page works as typed: starts the demo directory
# (scripts/demo/directory.ldif, below the domain components the program was built with) in a
# throw-away TLS slapd on loopback, points the settings at it as a user's configuration would,
# puts the program under test first in PATH as zelk-ldap-query, and lets
# scripts/manual_examples.py run each example of the rendered page and compare the output the
# page shows. Installs nothing.
#   scripts/manual_examples_test.sh [PROGRAM [PAGE]]
#       PROGRAM defaults to build/zelk-ldap-query and PAGE to build/man/zelk-ldap-query.1;
#       the package test passes /usr/bin/zelk-ldap-query and the installed page.
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/zelk-ldap-query}")
page=$(realpath "${2:-build/man/zelk-ldap-query.1}")
[ -x "$program" ] || { echo "manual_examples_test.sh: no program at $program" >&2; exit 1; }
[ -r "$page" ] || { echo "manual_examples_test.sh: no page at $page" >&2; exit 1; }

work=$(mktemp -d)
trap 'tests/fixtures/slapd.sh stop "$work/slapd" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

# The domain components the program searches below, read from the bind DN of its template.
suffix=$(HOME=$work "$program" dumpconfigyaml | sed -n 's/^binddn: uid=EDIT-THIS-ENTRY,ou=ProxyUser,ou=IDM,//p')
port=$(tests/fixtures/slapd.sh start "$work/slapd" scripts/demo/directory.ldif --suffix "$suffix")

mkdir "$work/bin"
ln -s "$program" "$work/bin/zelk-ldap-query"
mandoc -T utf8 -O width=100 "$page" >"$work/page.txt"

env -i PATH="$work/bin:/usr/bin:/bin" LANG=C.UTF-8 TZ=UTC TERM=dumb \
  LDAPTLS_CACERT="$work/slapd/ca.pem" ZELK_LDAP_SERVER=127.0.0.1 ZELK_LDAP_SERVER_PORT="$port" \
  ZELK_LDAP_BINDDN="uid=zelk-demo,ou=ProxyUser,ou=IDM,$suffix" ZELK_LDAP_BINDPASS=demo-secret \
  python3 scripts/manual_examples.py "$work/page.txt"
