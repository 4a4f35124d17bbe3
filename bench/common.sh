# Shared by the benchmark scripts, which source it from the project's root: the optimised
# build, the top of every benchmark directory, its slapd, measuring and comparing reports.

# Builds the given targets into build-bench, optimised and without the tests, after
# installing whatever is missing.
build_bench() {
  scripts/setup.sh
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_BENCH=ON \
    -DZELK_BUILD_TESTS=OFF >/dev/null
  cmake --build build-bench --target "$@" >/dev/null
}

# Makes the working folder $workdir (/tmp/zelk-$1-XXXXXX), which goes, with the slapd started
# in it, when the script ends; sets the service account's password, $password.
make_bench_workdir() {
  workdir=$(mktemp -d "/tmp/zelk-$1-XXXXXX")
  trap 'tests/fixtures/slapd.sh stop "$workdir/slapd"; rm -rf "$workdir"' EXIT
  password=bench-secret
}

# Writes the LDIF of the directory's top: the base dc=example,dc=org, ou=IDM, the service
# account uid=zelk-bench with the password $1, and ou=unix,ou=IDM.
print_directory_top() {
  local base=dc=example,dc=org
  printf 'dn: %s\nobjectClass: dcObject\nobjectClass: organization\no: Example\ndc: example\n\n' "$base"
  printf 'dn: ou=IDM,%s\nobjectClass: organizationalUnit\nou: IDM\n\n' "$base"
  printf 'dn: ou=ProxyUser,ou=IDM,%s\nobjectClass: organizationalUnit\nou: ProxyUser\n\n' "$base"
  printf 'dn: uid=zelk-bench,ou=ProxyUser,ou=IDM,%s\nobjectClass: account\nobjectClass: simpleSecurityObject\nuid: zelk-bench\nuserPassword: %s\n\n' "$base" "$1"
  printf 'dn: ou=unix,ou=IDM,%s\nobjectClass: organizationalUnit\nou: unix\n\n' "$base"
}

# Sets $tool to $1, or builds build-bench/zelk-ldap-query and takes that when $1 is empty.
choose_bench_tool() {
  tool=$1
  if [ -z "$tool" ]; then
    build_bench zelk-ldap-query
    tool=build-bench/zelk-ldap-query
  fi
}

# Loads $workdir/directory.ldif into a throw-away TLS slapd in $workdir/slapd, with indexes,
# no size limits and no operation log, and each argument as one more configuration line; sets
# $port and exports what points the tool at it as the benchmark account.
start_bench_directory() {
  {
    printf '%s\n' 'index objectClass eq' 'index cn eq,sub' \
      'limits users size=unlimited time=unlimited' 'loglevel 0'
    [ $# -eq 0 ] || printf '%s\n' "$@"
  } >"$workdir/extra.conf"
  port=$(tests/fixtures/slapd.sh start "$workdir/slapd" "$workdir/directory.ldif" \
    --extra-config "$workdir/extra.conf")
  export LDAPTLS_CACERT=$workdir/slapd/ca.pem HOME=$workdir TZ=UTC
  export ZELK_LDAP_SERVER=127.0.0.1 ZELK_LDAP_SERVER_PORT=$port
  export ZELK_LDAP_BINDDN=uid=zelk-bench,ou=ProxyUser,ou=IDM,dc=example,dc=org
  export ZELK_LDAP_BINDPASS=$password
}

# Runs the command $1 times and prints "<peak RSS in MiB> <wall seconds> <processor seconds>"
# (user + system), the medians of the runs.
measure_median() {
  local runs=$1 run
  shift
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

# With a reference tool in $reference, fails unless $tool and it print the same report for the
# arguments after the label $1.
expect_reference_report() {
  local label=$1
  shift
  [ -n "$reference" ] || return 0
  [ "$("$tool" "$@" | sha256sum)" = "$("$reference" "$@" | sha256sum)" ] ||
    { echo "$label: the reports differ" >&2; exit 1; }
}
