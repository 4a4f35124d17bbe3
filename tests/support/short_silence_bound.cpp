// The silence bound of the test program zelk-ldap-query-short-silence: the tool as shipped,
// but a server that says nothing for 2 seconds already ends the wait, so tests of the bound
// need not wait out the standard one. Linked in place of src/connection/silence_bound.cpp.
#include "connection/answer_silence.hpp"

std::chrono::seconds AnswerSilenceBound() { return std::chrono::seconds{2}; }
