// The largest answer the directory connection accepts.
#pragma once

struct ldap_conncb;

// Answers above this size are refused when their length arrives, before anything is allocated
// for them: a server (or whatever sits in its place) cannot make the tool reserve gigabytes by
// claiming them. The largest real answer, one entry, stays far below it.
inline constexpr int kMaxAnswerBytes = 64 * 1024 * 1024;

// Connection callbacks that set the limit on the connection's socket once TCP stands.
ldap_conncb* MessageSizeLimitCallbacks();
