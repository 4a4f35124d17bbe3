// What the searches of the lookups ask for: the attribute lists, and how many searches of single
// member names may be outstanding at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Attributes asked for by the group searches and by the account search, in the order sent.
inline const std::vector<std::string> kGroupAttributes = {
    "objectClass", "cn", "dn", "createTimestamp", "modifyTimestamp", "description", "memberUid"};
inline const std::vector<std::string> kMemberInfoAttributes = {
    "objectClass", "cn", "dn", "createTimestamp", "modifyTimestamp", "displayName", "mail"};

// How many searches of a single member name may be outstanding on the connection at once.
// A window hides the round trip once it exceeds round trip / server time per search: 10 ms
// over about 0.1 ms needs about 100. Measured for 5,000 names at 10 ms round trip: 64 took
// 1.6 s, 128 took 1.2 s, 192 and more about 1.1 s (the loopback time). 256 leaves room for
// faster servers and longer links, and stays far below the 1,000 pending operations at which
// slapd stops reading a connection.
inline constexpr std::size_t kMemberSearchWindow = 256;
