// Holds the replacement hook and its identity value.
#include "report/string_replacer.hpp"

std::string NOPStringReplacer(std::string_view text) { return std::string(text); }

StringReplacerFunction StringReplacer = NOPStringReplacer;
