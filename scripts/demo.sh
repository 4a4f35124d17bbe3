#!/usr/bin/env bash
# Shows the tool at work against a throw-away demo directory: installs what is missing,
# builds the program, starts a TLS-only slapd on 127.0.0.1 with its own CA, runs a few
# lookups and stops the server again.
#   scripts/demo.sh          run the lookups, then stop the server
#   scripts/demo.sh --keep   leave the server running and print how to use and stop it
set -euo pipefail
cd "$(dirname "$0")/.."

keep=false
[ "${1:-}" = "--keep" ] && keep=true

scripts/setup.sh
scripts/build.sh zelk-ldap-query >/dev/null

workdir=${ZELK_DEMO_DIR:-/tmp/zelk-ldap-query-demo}
tests/fixtures/slapd.sh stop "$workdir" >/dev/null 2>&1 || true
rm -rf "$workdir"
port=$(tests/fixtures/slapd.sh start "$workdir" scripts/demo/directory.ldif)
$keep || trap 'tests/fixtures/slapd.sh stop "$workdir"' EXIT

# The demo server's own CA, and the demo service account; nothing else is changed.
export LDAPTLS_CACERT=$workdir/ca.pem
export ZELK_LDAP_SERVER=127.0.0.1
export ZELK_LDAP_SERVER_PORT=$port
export ZELK_LDAP_BINDDN=uid=zelk-demo,ou=ProxyUser,ou=IDM,dc=example,dc=org
export ZELK_LDAP_BINDPASS=demo-secret

run() {
  printf '$ zelk-ldap-query %s\n' "$*"
  build/zelk-ldap-query "$@"
  echo
}
run groups alice
run members -w adm
run --json members developers

if $keep; then
  cat <<HINT
The demo directory keeps running on ldaps://127.0.0.1:$port. Try more lookups with:

  export LDAPTLS_CACERT=$LDAPTLS_CACERT ZELK_LDAP_SERVER=127.0.0.1 ZELK_LDAP_SERVER_PORT=$port
  export ZELK_LDAP_BINDDN=$ZELK_LDAP_BINDDN ZELK_LDAP_BINDPASS=demo-secret
  build/zelk-ldap-query members staff

Stop it with: tests/fixtures/slapd.sh stop $workdir
HINT
fi
