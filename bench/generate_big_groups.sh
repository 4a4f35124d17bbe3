#!/usr/bin/env bash
# Writes the big-group benchmark directory as LDIF on standard output: two groups of 2,000,001
# member names each, one with names of 8 bytes and one with names of 32 bytes; every
# thousandth name of each has an account, the others stand for accounts that no longer exist.
# Usage: generate_big_groups.sh <bind password>
set -euo pipefail
password=${1:?bind password}
source "$(dirname "$0")/common.sh"

print_directory_top "$password"
awk 'BEGIN {
  base = "dc=example,dc=org"
  stamp = "20260101120000Z"
  names = 2000001
  unix = "ou=unix,ou=IDM," base
  print "dn: ou=groups," unix "\nobjectClass: organizationalUnit\nou: groups\n"
  print "dn: ou=people," unix "\nobjectClass: organizationalUnit\nou: people\n"
  group("bench-names8", 60000, "m%07d", "8-byte")
  group("bench-names32", 60001, "member-with-a-long-name-%07d", "32-byte")
  for (i = 0; i < names; i += 1000) {
    account(sprintf("m%07d", i), 70000 + i / 1000)
    account(sprintf("member-with-a-long-name-%07d", i), 80000 + i / 1000)
  }
}
function group(cn, gid, format, size,    i) {
  printf "dn: cn=%s,ou=groups,%s\nobjectClass: posixGroup\ncn: %s\ngidNumber: %d\ndescription: Benchmark group of %d %s names\nmodifyTimestamp: %s\n", cn, unix, cn, gid, names, size, stamp
  for (i = 0; i < names; i++) printf "memberUid: " format "\n", i
  print ""
}
function account(name, number) {
  printf "dn: cn=%s,ou=people,%s\nobjectClass: posixAccount\nobjectClass: inetOrgPerson\ncn: %s\nuid: %s\nsn: %s\nuidNumber: %d\ngidNumber: 60000\nhomeDirectory: /home/%s\ndisplayName: Bench User %s\nmail: %s@example.org\nmodifyTimestamp: %s\n\n", name, unix, name, name, name, number, name, name, name, stamp
}'
