// Encodes Config as YAML and builds the configuration template from it.
#include "config/config_template.hpp"

#include <vector>

#include "config/yaml_emitter.hpp"
#include "config/yaml_scalar.hpp"
#include "organisation.hpp"

namespace {

// Plain when the text reads back as itself; double-quoted when a reader would take it for
// a number, boolean or null; a literal block when it spans lines. The emitter still falls
// back to quotes where the requested style cannot hold the text.
YAMLScalarStyle TextStyle(const std::string& text) {
  if (text.find('\n') != std::string::npos) return YAMLScalarStyle::Literal;
  if (ResolvePlainScalar(text).type != ScalarType::Str || IsBase60Number(text)) {
    return YAMLScalarStyle::DoubleQuoted;
  }
  return YAMLScalarStyle::Plain;
}

void AddText(std::vector<YAMLPair>& pairs, const char* key, const std::string& text) {
  if (!text.empty()) pairs.push_back({key, text, TextStyle(text)});
}

}  // namespace

Result<std::string> EncodeConfigYAML(const Config& config) {
  std::vector<YAMLPair> pairs;
  AddText(pairs, "servername", config.Servername);
  if (config.ServerPort != 0) {
    pairs.push_back({"serverport", std::to_string(config.ServerPort), YAMLScalarStyle::Plain});
  }
  AddText(pairs, "binddn", config.BindDN);
  AddText(pairs, "bindpassword", config.BindPassword);
  AddText(pairs, "emptystringindicator", config.EmptyStringIndicator);
  AddText(pairs, "fieldseparator", config.FieldSeparator);
  return EmitYAMLMapping(pairs);
}

Result<std::string> ConfigTemplateYAML() {
  Config config;
  config.Servername = kDefaultServername;
  config.ServerPort = 636;
  config.BindDN = kTemplateBindDN;
  config.BindPassword = "insert your password here";
  config.EmptyStringIndicator = "∅";
  return EncodeConfigYAML(config);
}
