#!/usr/bin/env bash
# Writes the many-groups benchmark directory as LDIF on standard output: 20,000 groups whose
# names contain "benchmany", each listing 5 of 1,000 member names (every tenth without an
# account), so that a wildcard lookup reports 20,000 small tables.
# Usage: generate_many_groups.sh <bind password>
set -euo pipefail
password=${1:?bind password}
source "$(dirname "$0")/common.sh"

print_directory_top "$password"
awk 'BEGIN {
  base = "dc=example,dc=org"
  stamp = "20260101120000Z"
  unix = "ou=unix,ou=IDM," base
  print "dn: ou=groups," unix "\nobjectClass: organizationalUnit\nou: groups\n"
  print "dn: ou=people," unix "\nobjectClass: organizationalUnit\nou: people\n"
  for (g = 0; g < 20000; g++) {
    printf "dn: cn=benchmany-%05d,ou=groups,%s\nobjectClass: posixGroup\ncn: benchmany-%05d\ngidNumber: %d\ndescription: Many-groups benchmark group %d\nmodifyTimestamp: %s\n", g, unix, g, 100000 + g, g, stamp
    for (m = 0; m < 5; m++) printf "memberUid: manyuser%04d\n", (g * 5 + m) % 1000
    print ""
  }
  for (i = 0; i < 1000; i++) {
    if (i % 10 == 9) continue
    name = sprintf("manyuser%04d", i)
    printf "dn: cn=%s,ou=people,%s\nobjectClass: posixAccount\nobjectClass: inetOrgPerson\ncn: %s\nuid: %s\nsn: %s\nuidNumber: %d\ngidNumber: 100000\nhomeDirectory: /home/%s\ndisplayName: Bench User %s\nmail: %s@example.org\nmodifyTimestamp: %s\n\n", name, unix, name, name, name, 200000 + i, name, name, name, stamp
  }
}'
