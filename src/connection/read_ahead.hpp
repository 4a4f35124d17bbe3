// Large reads below the TLS layer of the directory connection.
#pragma once

struct ldap_conncb;

// Connection callbacks that put a read-ahead buffer between the socket and TLS once TCP
// stands. Without it, TLS asks the socket for each record's header and body separately: two
// reads per record, and a member lookup receives two records per account.
ldap_conncb* ReadAheadCallbacks();
