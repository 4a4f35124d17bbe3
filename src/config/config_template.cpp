// Placeholder until the template writer lands.
#include "config/config_template.hpp"

Result<std::string> ConfigTemplateYAML() { return std::string(); }
