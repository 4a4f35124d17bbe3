// What the test directory answers, as the binary prints it.
#pragma once

#include <string>

#include "support/slapd_server.hpp"

namespace apptest {

// The JSON report of `groups alice`: her four groups, sorted by name in byte order.
inline const std::string kAliceGroupsJSON = testsupport::BelowConfiguredSuffix(
    "[\n"
    "  {\n"
    "    \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
    "    \"dn\": \"gidNumber=2001,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
    "    \"cn\": \"Zeta\",\n"
    "    \"description\": \"Last letter\",\n"
    "    \"memberUid\": [\n"
    "      \"alice\"\n"
    "    ]\n"
    "  },\n"
    "  {\n"
    "    \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
    "    \"dn\": \"gidNumber=2004,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
    "    \"cn\": \"adm\",\n"
    "    \"description\": \"Administrators \\u003c\\u0026\\u003e operators\",\n"
    "    \"memberUid\": [\n"
    "      \"alice\",\n"
    "      \"carol\"\n"
    "    ]\n"
    "  },\n"
    "  {\n"
    "    \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
    "    \"dn\": \"gidNumber=2003,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
    "    \"cn\": \"adm-x\",\n"
    "    \"description\": \"Extended administrators\",\n"
    "    \"memberUid\": [\n"
    "      \"alice\",\n"
    "      \"bob\",\n"
    "      \"ghost\"\n"
    "    ]\n"
    "  },\n"
    "  {\n"
    "    \"modifyTimestamp\": \"2024-03-01T12:00:00Z\",\n"
    "    \"dn\": \"gidNumber=2002,ou=groups,ou=unix,ou=IDM,dc=example,dc=org\",\n"
    "    \"cn\": \"alpha\",\n"
    "    \"description\": \"First letter\",\n"
    "    \"memberUid\": [\n"
    "      \"alice\",\n"
    "      \"bob\"\n"
    "    ]\n"
    "  }\n"
    "]\n");

}  // namespace apptest
