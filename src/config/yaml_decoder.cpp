// Decodes a YAML configuration document into Config, key by key, collecting type errors.
#include "config/yaml_decoder.hpp"

#include <string>
#include <utility>
#include <vector>

#include "config/yaml_node_reader.hpp"
#include "config/yaml_scalar.hpp"

namespace {

const std::string kSeqTag = std::string(kYAMLTagPrefix) + "seq";
const std::string kMapTag = std::string(kYAMLTagPrefix) + "map";

// The key whose value is the password, which messages never show.
constexpr std::string_view kPasswordKey = "bindpassword";

std::string StandardTag(std::string_view name) {
  return std::string(kYAMLTagPrefix) + std::string(name);
}

// What a node means as a value: the tag that messages name and, for scalars, the resolution.
// A resolution of Str for an explicit non-text tag marks a value that does not fit its tag.
struct Reading {
  std::string tag;
  ResolvedScalar resolved;
};

Reading Read(const YAMLNode& node) {
  if (node.kind != YAMLNodeKind::Scalar) {
    const std::string& kind_tag = node.kind == YAMLNodeKind::Sequence ? kSeqTag : kMapTag;
    return {node.tag.empty() ? kind_tag : node.tag, {}};
  }
  if (node.tag.empty() && node.plain) {
    const ResolvedScalar resolved = ResolvePlainScalar(node.value);
    return {std::string(ScalarTypeTag(resolved.type)), resolved};
  }
  // Quoted and block scalars, and the non-specific tag "!", are text.
  if (node.tag.empty() || node.tag == "!") return {StandardTag("str"), {}};
  Reading reading{node.tag, {}};
  const ResolvedScalar resolved = ResolvePlainScalar(node.value);
  if (node.tag == StandardTag("null")) {
    reading.resolved.type = ScalarType::Null;
  } else if ((node.tag == StandardTag("int") && resolved.type == ScalarType::Int) ||
             (node.tag == StandardTag("bool") && resolved.type == ScalarType::Bool)) {
    reading.resolved = resolved;
  } else if (node.tag == StandardTag("float") && resolved.type == ScalarType::Int) {
    reading.resolved = {ScalarType::Float, false, 0,
                        resolved.negative ? -static_cast<double>(resolved.magnitude)
                                          : static_cast<double>(resolved.magnitude)};
  } else if (node.tag == StandardTag("float") && resolved.type == ScalarType::Float) {
    reading.resolved = resolved;
  }
  return reading;
}

// "line N: cannot unmarshal !!tag `value` into target"; long values are cut to 7 bytes.
std::string TypeErrorMessage(const YAMLNode& node, const Reading& reading,
                             std::string_view target) {
  std::string tag = reading.tag;
  if (tag.starts_with(kYAMLTagPrefix)) tag = "!!" + tag.substr(kYAMLTagPrefix.size());
  std::string value_part;
  if (reading.tag != kSeqTag && reading.tag != kMapTag) {
    const std::string shown =
        node.value.size() > 10 ? node.value.substr(0, 7) + "..." : node.value;
    value_part = " `" + shown + "`";
  }
  return "line " + std::to_string(node.line) + ": cannot unmarshal " + tag + value_part +
         " into " + std::string(target);
}

// The port a value gives, or nothing when it is no non-negative number below 2^64.
std::optional<std::uint64_t> PortValue(const ResolvedScalar& resolved) {
  constexpr double kTwoToThe64 = 18446744073709551616.0;
  switch (resolved.type) {
    case ScalarType::Null:
      return 0;
    case ScalarType::Int:
      if (resolved.negative) return std::nullopt;
      return resolved.magnitude;
    case ScalarType::Float:
      if (!(resolved.number >= 0 && resolved.number < kTwoToThe64)) return std::nullopt;
      return static_cast<std::uint64_t>(resolved.number);
    default:
      return std::nullopt;
  }
}

std::string* TextField(Config& config, std::string_view key) {
  if (key == "servername") return &config.Servername;
  if (key == "binddn") return &config.BindDN;
  if (key == kPasswordKey) return &config.BindPassword;
  if (key == "emptystringindicator") return &config.EmptyStringIndicator;
  if (key == "fieldseparator") return &config.FieldSeparator;
  return nullptr;
}

// Applies one pair to `config`, or appends the message of its type error to `messages`.
void ApplyPair(const YAMLNode& key, const YAMLNode& value, Config& config,
               std::vector<std::string>& messages) {
  if (key.kind != YAMLNodeKind::Scalar) return;
  const Reading reading = Read(value);
  if (key.value == "serverport") {
    const auto port = value.kind == YAMLNodeKind::Scalar ? PortValue(reading.resolved)
                                                         : std::nullopt;
    if (port) {
      config.ServerPort = *port;
    } else {
      messages.push_back(TypeErrorMessage(value, reading, "uint"));
    }
  } else if (std::string* field = TextField(config, key.value)) {
    if (value.kind != YAMLNodeKind::Scalar) {
      messages.push_back(TypeErrorMessage(value, reading, "string"));
    } else if (reading.resolved.type == ScalarType::Null) {
      field->clear();
    } else {
      *field = value.value;
    }
  }
}

}  // namespace

Result<void> DecodeConfigYAML(std::string_view content, Config& config) {
  YAMLNodeReader reader(content, {std::string(kPasswordKey)});
  auto top = reader.StartDocument();
  if (!top) return std::unexpected(top.error());
  if (!*top) return {};
  const YAMLNode& top_node = **top;
  std::vector<std::string> messages;
  if (top_node.kind == YAMLNodeKind::Mapping) {
    // All pairs are read before any is applied, so a syntax error leaves `config` as it was.
    std::vector<std::pair<YAMLNode, YAMLNode>> pairs;
    for (;;) {
      auto pair = reader.NextPair();
      if (!pair) return std::unexpected(pair.error());
      if (!*pair) break;
      pairs.push_back(std::move(**pair));
    }
    for (const auto& [key, value] : pairs) ApplyPair(key, value, config, messages);
  } else {
    const Reading reading = Read(top_node);
    // A document of nothing but a null holds no settings, like an empty file.
    if (top_node.kind == YAMLNodeKind::Scalar && reading.resolved.type == ScalarType::Null) {
      return {};
    }
    messages.push_back(TypeErrorMessage(top_node, reading, "Config"));
  }
  if (messages.empty()) return {};
  std::string text = "yaml: unmarshal errors:";
  for (const std::string& message : messages) text += "\n  " + message;
  return std::unexpected(Error::Plain(std::move(text)));
}
