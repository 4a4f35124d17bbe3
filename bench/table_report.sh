#!/usr/bin/env bash
# Measures what the table report costs beside the JSON report of the same lookup: a wildcard
# lookup of 20,000 small groups (`members -w benchmany`), through a throw-away TLS slapd on
# loopback, beside `ldapsearch` reading the same group entries. Prints one table of medians of
# wall time, processor time (user + system) and peak RSS.
# Usage: table_report.sh [tool [reference-tool]]   (default: builds build-bench/zelk-ldap-query)
# ZELK_BENCH_RUNS=N sets the runs per figure (default 3). With a reference tool (another build
# of the program), every report must also equal that tool's byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

tool=${1:-}
reference=${2:-}
runs=${ZELK_BENCH_RUNS:-3}
if [ -z "$tool" ]; then
  build_bench zelk-ldap-query
  tool=build-bench/zelk-ldap-query
fi

make_bench_workdir table
bench/generate_many_groups.sh "$password" >"$workdir/directory.ldif"
cat >"$workdir/extra.conf" <<'CONF'
index objectClass eq
index cn eq,sub
limits users size=unlimited time=unlimited
loglevel 0
CONF
port=$(tests/fixtures/slapd.sh start "$workdir/slapd" "$workdir/directory.ldif" \
  --extra-config "$workdir/extra.conf")

export LDAPTLS_CACERT=$workdir/slapd/ca.pem HOME=$workdir TZ=UTC
export ZELK_LDAP_SERVER=127.0.0.1 ZELK_LDAP_SERVER_PORT=$port
export ZELK_LDAP_BINDDN=uid=zelk-bench,ou=ProxyUser,ou=IDM,dc=example,dc=org
export ZELK_LDAP_BINDPASS=$password

# Prints "<peak RSS in MiB> <wall seconds> <processor seconds>", the medians of $runs runs.
measure() {
  for ((run = 0; run < runs; run++)); do
    /usr/bin/time -f '%M %e %U %S' -o "$workdir/time" "$@" >/dev/null 2>"$workdir/stderr" ||
      { cat "$workdir/stderr" >&2; exit 1; }
    cat "$workdir/time"
  done | awk '{ rss[NR] = $1 / 1024; wall[NR] = $2; cpu[NR] = $3 + $4 }
    function median(a, n,    i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END { printf "%.1f %.3f %.3f\n", median(rss, NR), median(wall, NR), median(cpu, NR) }'
}

read -r floor_rss floor_wall floor_cpu < <(measure ldapsearch -LLL -x -o ldif-wrap=no \
  -H "ldaps://127.0.0.1:$port" -D "$ZELK_LDAP_BINDDN" -w "$password" \
  -b ou=groups,ou=unix,ou=IDM,dc=example,dc=org "(&(objectClass=posixGroup)(cn=*benchmany*))" \
  objectClass cn dn createTimestamp modifyTimestamp description memberUid)
echo "| lookup | form | wall | CPU | peak RSS | wall / JSON | CPU / JSON |"
echo "|---|---|---|---|---|---|---|"
echo "| 20,000 groups | ldapsearch | $floor_wall s | $floor_cpu s | $floor_rss MiB | | |"
for form in JSON table; do
  args=(members -w benchmany)
  [ "$form" = JSON ] && args=(--json "${args[@]}")
  read -r rss wall cpu < <(measure "$tool" "${args[@]}")
  if [ -n "$reference" ]; then
    mine=$("$tool" "${args[@]}" | sha256sum)
    theirs=$("$reference" "${args[@]}" | sha256sum)
    [ "$mine" = "$theirs" ] || { echo "$form: the reports differ" >&2; exit 1; }
  fi
  if [ "$form" = JSON ]; then json_wall=$wall json_cpu=$cpu; fi
  ratios=$(awk -v w="$wall" -v c="$cpu" -v jw="$json_wall" -v jc="$json_cpu" \
    'BEGIN { printf "%.2f | %.2f", w / jw, c / jc }')
  echo "| 20,000 groups | $form | $wall s | $cpu s | $rss MiB | $ratios |"
done
