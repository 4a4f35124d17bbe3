// The process-wide hook the table reports apply to selected texts before printing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Takes the text by value, so that a text passed on unchanged is moved, never copied.
using StringReplacerFunction = std::function<std::string(std::string)>;

// Returns `text` unchanged; the hook's initial value.
std::string NOPStringReplacer(std::string text);

// The current hook; CheckConfig replaces it at most once, before any printing.
extern StringReplacerFunction StringReplacer;
