// Placeholder until the YAML decoder lands.
#include "config/yaml_decoder.hpp"

Result<void> DecodeConfigYAML(std::string_view, Config&) { return {}; }
