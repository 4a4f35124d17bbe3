// The organisation's built-in names: default server, domain components and search base.
#pragma once

inline constexpr const char* kDefaultServername = "ldap.example.org";
inline constexpr const char* kDomainComponents = "dc=example,dc=org";
inline constexpr const char* kSearchBaseDN = "ou=unix,ou=IDM,dc=example,dc=org";
