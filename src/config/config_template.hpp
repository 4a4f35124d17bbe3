// Produces the configuration template that dumpconfigyaml writes.
#pragma once

#include <string>

#include "common/error.hpp"

// The template text, emitted through the YAML emitter; fails only when the emitter reports
// a problem (text beginning with "yaml: ").
Result<std::string> ConfigTemplateYAML();
