// Linear, non-recursive checks of the spellings of YAML 1.1 floats, timestamps and base-60 numbers.
#pragma once

#include <string_view>

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool IsFloatForm(std::string_view text);

// \.[0-9]+([eE][-+]?[0-9]+)?
bool IsDotFloatForm(std::string_view text);

// A date ([0-9]{4}-[0-9]{2}-[0-9]{2}), or a date with a time of day and an optional zone:
// [0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt]|[ \t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\.[0-9]*)?
// ([ \t]*Z|[-+][0-9]{1,2}(:[0-9]{2})?)?
bool IsTimestampForm(std::string_view text);

// [-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\.[0-9_]*)?
bool IsBase60Form(std::string_view text);
