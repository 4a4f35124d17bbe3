# Shared by the benchmark scripts, which source it from the project's root: the optimised
# build and the top of every benchmark directory.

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
