// The per-run switches that options set and the groups and members actions read.
#pragma once

#include <cstddef>

// The report form: styled tables for a terminal or JSON for scripts.
enum class OutputFormat : std::ptrdiff_t {
  OutputPretty = 0,
  OutputJSON = 1,
};

struct QueryOptions {
  OutputFormat Format = OutputFormat::OutputPretty;  // set by the json option's action
  bool Wildcard = false;                             // the wildcard option of members
};
