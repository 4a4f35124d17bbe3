#!/usr/bin/env bash
# Measures peak memory and time of `members` on two groups of 2,000,001 member names (names of
# 8 and of 32 bytes; every thousandth has an account) beside `ldapsearch` reading the same group
# entry, through a throw-away TLS slapd on loopback. Prints one table, with the table report's
# wall and processor time (user + system) beside the JSON report's. With a reference tool
# (another build of the program), every report must also equal that tool's byte for byte.
# Usage: big_group_memory.sh [tool [reference-tool]]   (default: builds build-bench/zelk-ldap-query)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

reference=${2:-}
choose_bench_tool "${1:-}"

make_bench_workdir big
bench/generate_big_groups.sh "$password" >"$workdir/directory.ldif"
# The group entries are about 20 and 68 MB: maxsize lets slapd send them whole.
start_bench_directory 'maxsize 1073741824'

echo "| group | form | tool peak RSS | tool wall | tool CPU | ldapsearch peak RSS | ldapsearch wall | RSS / ldapsearch | wall / JSON | CPU / JSON |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for group in bench-names8 bench-names32; do
  read -r floor_rss floor_wall _ < <(measure_median 1 ldapsearch -LLL -x -o ldif-wrap=no \
    -H "ldaps://127.0.0.1:$port" -D "$ZELK_LDAP_BINDDN" -w "$password" \
    -b ou=groups,ou=unix,ou=IDM,dc=example,dc=org "(cn=$group)" \
    objectClass cn dn createTimestamp modifyTimestamp description memberUid)
  for form in JSON table; do
    args=(members "$group")
    [ "$form" = JSON ] && args=(--json "${args[@]}")
    read -r rss wall cpu < <(measure_median 1 "$tool" "${args[@]}")
    expect_reference_report "$group $form" "${args[@]}"
    if [ "$form" = JSON ]; then json_wall=$wall json_cpu=$cpu; fi
    ratios=$(awk -v a="$rss" -v b="$floor_rss" -v w="$wall" -v c="$cpu" -v jw="$json_wall" \
      -v jc="$json_cpu" 'BEGIN { printf "%.2f | %.2f | %.2f", a / b, w / jw, c / jc }')
    echo "| $group | $form | $rss MiB | $wall s | $cpu s | $floor_rss MiB | $floor_wall s | $ratios |"
  done
done
