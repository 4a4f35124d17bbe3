// Decodes a YAML configuration document into Config.
#pragma once

#include <string_view>

#include "common/error.hpp"
#include "config/config.hpp"

// Applies the first document in `content` to `config` key by key; content without a
// document changes nothing. Returns the aggregated "yaml: unmarshal errors:" text for
// values of the wrong type (after applying the other keys), or "yaml: line N: ..." for a
// syntax error, in which case `config` is left unchanged.
Result<void> DecodeConfigYAML(std::string_view content, Config& config);
