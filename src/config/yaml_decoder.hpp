// Decodes a YAML configuration document into Config.
#pragma once

#include <string_view>

#include "common/error.hpp"
#include "config/config.hpp"

// Applies the document in `content` to `config` key by key. Returns the aggregated
// "yaml: unmarshal errors:" text for type errors (after applying the other keys), or
// "yaml: line N: ..." for a syntax error.
Result<void> DecodeConfigYAML(std::string_view content, Config& config);
