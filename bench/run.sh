#!/usr/bin/env bash
# Runs the member lookup benchmark with one command: installs what is missing, builds the
# tool and the runner, loads the synthetic directory into a throw-away TLS slapd on
# loopback, measures every case at 0 ms and 5 ms one-way delay and prints one table, then
# the peak memory for a group with a 16 MiB description.
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/common.sh
build_bench zelk-ldap-query member_lookup_bench

make_bench_workdir bench
bench/generate_directory.sh "$password" >"$workdir/directory.ldif"
# slapd logs every operation by default; without a syslog socket each line costs it four
# failing system calls, which doubled its time per search and hid the client's own cost.
cat >"$workdir/extra.conf" <<'CONF'
index objectClass eq
index cn eq,sub
index memberUid eq
limits users size=unlimited time=unlimited
loglevel 0
maxsize 1073741824
database monitor
access to dn.subtree="cn=Monitor" by users read by * none
CONF
port=$(tests/fixtures/slapd.sh start "$workdir/slapd" "$workdir/directory.ldif" \
  --extra-config "$workdir/extra.conf")

export LDAPTLS_CACERT=$workdir/slapd/ca.pem
export HOME=$workdir TZ=UTC
build-bench/bench/member_lookup_bench \
  --tool build-bench/zelk-ldap-query --port "$port" \
  --binddn uid=zelk-bench,ou=ProxyUser,ou=IDM,dc=example,dc=org --bindpw "$password" \
  --base ou=unix,ou=IDM,dc=example,dc=org \
  --big-group bench-big --big-branch ou=big,ou=unix,ou=IDM,dc=example,dc=org --big-members 5000 \
  --wild-text benchwild --wild-branch ou=wild,ou=unix,ou=IDM,dc=example,dc=org --wild-members 10000 \
  --huge-group bench-huge --huge-branch ou=huge,ou=unix,ou=IDM,dc=example,dc=org --huge-members 50000 \
  --description-group bench-description --description-mib 16 \
  --runs "${ZELK_BENCH_RUNS:-5}"
