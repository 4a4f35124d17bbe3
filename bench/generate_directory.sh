#!/usr/bin/env bash
# Writes the benchmark directory as LDIF on standard output: groups of 5,000 and of 50,000
# member names (every tenth without an account), 500 groups matching the wildcard
# "benchwild" with 20 members each, and a group whose description is 16 MiB long. Each set of accounts lives under a branch of its own, so that one
# plain subtree search fetches exactly the accounts a lookup resolves (the floor).
# Usage: generate_directory.sh <bind password>
set -euo pipefail
password=${1:?bind password}
source "$(dirname "$0")/common.sh"

print_directory_top "$password"
awk 'BEGIN {
  base = "dc=example,dc=org"
  stamp = "20260101120000Z"
  unix = "ou=unix,ou=IDM," base
  print "dn: ou=groups," unix "\nobjectClass: organizationalUnit\nou: groups\n"
  print "dn: ou=big," unix "\nobjectClass: organizationalUnit\nou: big\n"
  print "dn: ou=wild," unix "\nobjectClass: organizationalUnit\nou: wild\n"
  print "dn: ou=huge," unix "\nobjectClass: organizationalUnit\nou: huge\n"

  uid = 100000
  printf "dn: cn=bench-big,ou=groups,%s\nobjectClass: posixGroup\ncn: bench-big\ngidNumber: 50000\ndescription: Benchmark group with 5000 members\nmodifyTimestamp: %s\n", unix, stamp
  for (i = 1; i <= 5000; i++) printf "memberUid: benchuser%05d\n", i
  print ""
  for (i = 1; i <= 5000; i++) {
    if (i % 10 == 0) continue
    name = sprintf("benchuser%05d", i)
    account("ou=big," unix, name, uid++)
  }
  printf "dn: cn=bench-huge,ou=groups,%s\nobjectClass: posixGroup\ncn: bench-huge\ngidNumber: 50001\ndescription: Benchmark group with 50000 members\nmodifyTimestamp: %s\n", unix, stamp
  for (i = 1; i <= 50000; i++) printf "memberUid: hugeuser%05d\n", i
  print ""
  for (i = 1; i <= 50000; i++) {
    if (i % 10 == 0) continue
    account("ou=huge," unix, sprintf("hugeuser%05d", i), uid++)
  }
  printf "dn: cn=bench-description,ou=groups,%s\nobjectClass: posixGroup\ncn: bench-description\ngidNumber: 50002\nmodifyTimestamp: %s\nmemberUid: benchuser00001\ndescription: ", unix, stamp
  chunk = "0123456789abcdef"
  while (length(chunk) < 65536) chunk = chunk chunk
  for (i = 0; i < 256; i++) printf "%s", chunk
  print "\n"
  for (g = 0; g < 500; g++) {
    printf "dn: cn=benchwild-%03d,ou=groups,%s\nobjectClass: posixGroup\ncn: benchwild-%03d\ngidNumber: %d\ndescription: Wildcard benchmark group %d\nmodifyTimestamp: %s\n", g, unix, g, 51000 + g, g, stamp
    for (m = 0; m < 20; m++) printf "memberUid: wilduser%03d%02d\n", g, m
    print ""
    for (m = 0; m < 20; m++) account("ou=wild," unix, sprintf("wilduser%03d%02d", g, m), uid++)
  }
}
function account(branch, name, number) {
  printf "dn: cn=%s,%s\nobjectClass: posixAccount\nobjectClass: inetOrgPerson\ncn: %s\nuid: %s\nsn: %s\nuidNumber: %d\ngidNumber: 50000\nhomeDirectory: /home/%s\ndisplayName: Bench User %s\nmail: %s@example.org\nmodifyTimestamp: %s\n\n", name, branch, name, name, name, number, name, name, name, stamp
}'
