// Reads the top level of the first YAML document and resolves aliases to anchored nodes.
#include "config/yaml_node_reader.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/secret_marker.hpp"

namespace {

// Deeper nesting than any configuration needs is refused early: the YAML scanner's work per
// token grows with the depth of open flow collections, so a file of a million "[" would keep
// it busy for minutes.
constexpr std::size_t kMaxNesting = 10000;

}  // namespace

void YAMLNodeReader::Remember(const std::string& anchor, const YAMLNode& node) {
  if (!anchor.empty()) anchors_[anchor] = node;
}

Result<YAMLNode> YAMLNodeReader::ReadNode(YAMLEvent event, bool secret) {
  // Collections still open, innermost last; each is remembered under its anchor only when
  // it ends, so a node cannot refer to itself.
  std::vector<std::pair<std::string, YAMLNode>> open;
  for (;;) {
    std::optional<YAMLNode> finished;
    switch (event.type) {
      case YAMLEventType::Scalar:
        finished = YAMLNode{YAMLNodeKind::Scalar, event.tag, event.value, event.plain, event.line};
        Remember(event.anchor, *finished);
        break;
      case YAMLEventType::Alias: {
        auto found = anchors_.find(event.anchor);
        if (found == anchors_.end()) {
          const std::string shown = secret ? std::string(kSecretMarker) : event.anchor;
          return std::unexpected(Error::Plain("yaml: line " + std::to_string(event.line) +
                                              ": unknown anchor '" + shown + "' referenced"));
        }
        finished = found->second;
        break;
      }
      case YAMLEventType::SequenceStart:
      case YAMLEventType::MappingStart: {
        const auto kind = event.type == YAMLEventType::SequenceStart ? YAMLNodeKind::Sequence
                                                                     : YAMLNodeKind::Mapping;
        if (open.size() == kMaxNesting) {
          return std::unexpected(Error::Plain("yaml: line " + std::to_string(event.line) +
                                              ": collections nested deeper than " +
                                              std::to_string(kMaxNesting) + " levels"));
        }
        open.emplace_back(event.anchor, YAMLNode{kind, event.tag, {}, false, event.line});
        break;
      }
      case YAMLEventType::SequenceEnd:
      case YAMLEventType::MappingEnd:
        if (open.empty()) break;
        finished = std::move(open.back().second);
        Remember(open.back().first, *finished);
        open.pop_back();
        break;
      default:
        // Stream and document events cannot occur inside a node.
        return std::unexpected(Error::Plain("yaml: unknown problem parsing YAML content"));
    }
    if (finished && open.empty()) return *finished;
    auto next = parser_.Next();
    if (!next) return std::unexpected(next.error());
    event = std::move(*next);
  }
}

Result<std::optional<YAMLNode>> YAMLNodeReader::StartDocument() {
  for (;;) {
    auto event = parser_.Next();
    if (!event) return std::unexpected(event.error());
    switch (event->type) {
      case YAMLEventType::StreamStart:
      case YAMLEventType::DocumentStart:
        continue;
      case YAMLEventType::StreamEnd:
        return std::nullopt;
      case YAMLEventType::MappingStart:
        return YAMLNode{YAMLNodeKind::Mapping, event->tag, {}, false, event->line};
      default: {
        auto node = ReadNode(std::move(*event));
        if (!node) return std::unexpected(node.error());
        auto end = parser_.Next();
        if (!end) return std::unexpected(end.error());
        return *node;
      }
    }
  }
}

Result<std::optional<std::pair<YAMLNode, YAMLNode>>> YAMLNodeReader::NextPair() {
  auto event = parser_.Next();
  if (!event) return std::unexpected(event.error());
  if (event->type == YAMLEventType::MappingEnd) {
    // The document end may still reveal a problem, as it does for other readers.
    auto end = parser_.Next();
    if (!end) return std::unexpected(end.error());
    return std::nullopt;
  }
  auto key = ReadNode(std::move(*event));
  if (!key) return std::unexpected(key.error());
  auto value_event = parser_.Next();
  if (!value_event) return std::unexpected(value_event.error());
  const bool secret = key->kind == YAMLNodeKind::Scalar &&
                      std::ranges::find(secret_keys_, key->value) != secret_keys_.end();
  auto value = ReadNode(std::move(*value_event), secret);
  if (!value) return std::unexpected(value.error());
  return std::pair{std::move(*key), std::move(*value)};
}
