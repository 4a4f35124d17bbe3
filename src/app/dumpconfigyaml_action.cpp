// The action of dumpconfigyaml: writes the configuration template, touching nothing else.
#include "app/actions.hpp"
#include "config/config_template.hpp"

Result<void> DumpConfigYAMLAction(const cli::Invocation& invocation) {
  auto text = ConfigTemplateYAML();
  if (!text) return std::unexpected(text.error());
  invocation.out << *text;
  return {};
}
