// The process-wide hook the table reports apply to selected texts before printing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

using StringReplacerFunction = std::function<std::string(std::string_view)>;

// Returns `text` unchanged; the hook's initial value.
std::string NOPStringReplacer(std::string_view text);

// The current hook; CheckConfig replaces it at most once, before any printing.
extern StringReplacerFunction StringReplacer;
