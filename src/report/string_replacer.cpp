// Holds the replacement hook and its identity value.
#include "report/string_replacer.hpp"

std::string NOPStringReplacer(std::string text) { return text; }

StringReplacerFunction StringReplacer = NOPStringReplacer;
