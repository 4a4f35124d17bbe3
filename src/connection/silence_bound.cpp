// The standard bound on the server's silence while an answer is outstanding. A test program
// links a file of its own that defines a shorter bound in place of this one.
#include "connection/answer_silence.hpp"

std::chrono::seconds AnswerSilenceBound() { return std::chrono::seconds{120}; }
