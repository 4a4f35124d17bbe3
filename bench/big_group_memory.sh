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

tool=${1:-}
reference=${2:-}
if [ -z "$tool" ]; then
  build_bench zelk-ldap-query
  tool=build-bench/zelk-ldap-query
fi

make_bench_workdir big
bench/generate_big_groups.sh "$password" >"$workdir/directory.ldif"
# The group entries are about 20 and 68 MB: maxsize lets slapd send them whole.
cat >"$workdir/extra.conf" <<'CONF'
index objectClass eq
index cn eq,sub
limits users size=unlimited time=unlimited
loglevel 0
maxsize 1073741824
CONF
port=$(tests/fixtures/slapd.sh start "$workdir/slapd" "$workdir/directory.ldif" \
  --extra-config "$workdir/extra.conf")

export LDAPTLS_CACERT=$workdir/slapd/ca.pem HOME=$workdir TZ=UTC
export ZELK_LDAP_SERVER=127.0.0.1 ZELK_LDAP_SERVER_PORT=$port
export ZELK_LDAP_BINDDN=uid=zelk-bench,ou=ProxyUser,ou=IDM,dc=example,dc=org
export ZELK_LDAP_BINDPASS=$password

# Prints "<peak RSS in MiB> <wall seconds> <processor seconds>" of one run of the command.
measure() {
  /usr/bin/time -f '%M %e %U %S' -o "$workdir/time" "$@" >/dev/null 2>"$workdir/stderr" ||
    { cat "$workdir/stderr" >&2; exit 1; }
  awk '{ printf "%.1f %.2f %.2f\n", $1 / 1024, $2, $3 + $4 }' "$workdir/time"
}

echo "| group | form | tool peak RSS | tool wall | tool CPU | ldapsearch peak RSS | ldapsearch wall | RSS / ldapsearch | wall / JSON | CPU / JSON |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for group in bench-names8 bench-names32; do
  read -r floor_rss floor_wall _ < <(measure ldapsearch -LLL -x -o ldif-wrap=no \
    -H "ldaps://127.0.0.1:$port" -D "$ZELK_LDAP_BINDDN" -w "$password" \
    -b ou=groups,ou=unix,ou=IDM,dc=example,dc=org "(cn=$group)" \
    objectClass cn dn createTimestamp modifyTimestamp description memberUid)
  for form in JSON table; do
    args=(members "$group")
    [ "$form" = JSON ] && args=(--json "${args[@]}")
    read -r rss wall cpu < <(measure "$tool" "${args[@]}")
    if [ -n "$reference" ]; then
      mine=$("$tool" "${args[@]}" | sha256sum)
      theirs=$("$reference" "${args[@]}" | sha256sum)
      [ "$mine" = "$theirs" ] || { echo "$group $form: the reports differ" >&2; exit 1; }
    fi
    if [ "$form" = JSON ]; then json_wall=$wall json_cpu=$cpu; fi
    ratios=$(awk -v a="$rss" -v b="$floor_rss" -v w="$wall" -v c="$cpu" -v jw="$json_wall" \
      -v jc="$json_cpu" 'BEGIN { printf "%.2f | %.2f | %.2f", a / b, w / jw, c / jc }')
    echo "| $group | $form | $rss MiB | $wall s | $cpu s | $floor_rss MiB | $floor_wall s | $ratios |"
  done
done
