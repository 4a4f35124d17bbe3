// Writes a YAML block mapping of text pairs through libyaml's emitter.
#pragma once

#include <string>
#include <vector>

#include "common/error.hpp"

// How a value should be written; the emitter picks a quoted style instead when the
// requested one cannot hold the text.
enum class YAMLScalarStyle { Plain, DoubleQuoted, Literal };

struct YAMLPair {
  std::string key;
  std::string value;
  YAMLScalarStyle style = YAMLScalarStyle::Plain;
};

// The pairs as one block mapping at indentation 0, without document markers, each line
// ending in a line feed; non-ASCII printable characters are written as themselves.
// Fails with "yaml: <problem>" when the emitter refuses a value (such as invalid UTF-8).
Result<std::string> EmitYAMLMapping(const std::vector<YAMLPair>& pairs);
