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

reference=${2:-}
runs=${ZELK_BENCH_RUNS:-3}
choose_bench_tool "${1:-}"

make_bench_workdir table
bench/generate_many_groups.sh "$password" >"$workdir/directory.ldif"
start_bench_directory

read -r floor_rss floor_wall floor_cpu < <(measure_median "$runs" \
  ldapsearch -LLL -x -o ldif-wrap=no -H "ldaps://127.0.0.1:$port" -D "$ZELK_LDAP_BINDDN" \
  -w "$password" \
  -b ou=groups,ou=unix,ou=IDM,dc=example,dc=org "(&(objectClass=posixGroup)(cn=*benchmany*))" \
  objectClass cn dn createTimestamp modifyTimestamp description memberUid)
echo "| lookup | form | wall | CPU | peak RSS | wall / JSON | CPU / JSON |"
echo "|---|---|---|---|---|---|---|"
echo "| 20,000 groups | ldapsearch | $floor_wall s | $floor_cpu s | $floor_rss MiB | | |"
for form in JSON table; do
  args=(members -w benchmany)
  [ "$form" = JSON ] && args=(--json "${args[@]}")
  read -r rss wall cpu < <(measure_median "$runs" "$tool" "${args[@]}")
  expect_reference_report "$form" "${args[@]}"
  if [ "$form" = JSON ]; then json_wall=$wall json_cpu=$cpu; fi
  ratios=$(awk -v w="$wall" -v c="$cpu" -v jw="$json_wall" -v jc="$json_cpu" \
    'BEGIN { printf "%.2f | %.2f", w / jw, c / jc }')
  echo "| 20,000 groups | $form | $wall s | $cpu s | $rss MiB | $ratios |"
done
