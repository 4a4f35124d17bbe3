// Produces the configuration template that dumpconfigyaml writes, and the YAML form of any Config.
#pragma once

#include <string>

#include "common/error.hpp"
#include "config/config.hpp"

// `config` as a YAML block mapping in field order, leaving out empty texts and a port of 0,
// quoting each text only as far as needed to read back unchanged. Fails only when the
// emitter reports a problem (text beginning with "yaml: "), such as invalid UTF-8.
Result<std::string> EncodeConfigYAML(const Config& config);

// The template text: the organisation's server, port 636, a bind DN and password to edit,
// and "∅" as the empty-string indicator. Fails like EncodeConfigYAML.
Result<std::string> ConfigTemplateYAML();
