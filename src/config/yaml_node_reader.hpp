// Reads the first YAML document node by node, resolving aliases, without building a tree.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.hpp"
#include "config/yaml_parser.hpp"

enum class YAMLNodeKind { Scalar, Sequence, Mapping };

// What a caller may learn of one node. Collections are summarised, not kept: their
// contents are read past, so aliases and deep nesting cost no memory or recursion.
struct YAMLNode {
  YAMLNodeKind kind = YAMLNodeKind::Scalar;
  std::string tag;       // explicit tag, or empty
  std::string value;     // scalar text; empty for collections
  bool plain = false;    // a scalar without quotes or block indicator
  std::size_t line = 0;  // line of the node's start, counting from 1
};

// Walks the first document of some YAML content: its top node, and when that is a
// mapping, the pairs of that mapping in order.
class YAMLNodeReader {
 public:
  // The values of the top mapping's keys in `secret_keys` are secrets: no message shows a
  // text of theirs, such as the name of an unknown anchor (`bindpassword: *S3cret`).
  explicit YAMLNodeReader(std::string_view content, std::vector<std::string> secret_keys = {})
      : parser_(content), secret_keys_(std::move(secret_keys)) {}

  // Moves to the first document and returns its top node, or nothing when the content
  // holds no document. A mapping is left open for NextPair; any other node is read to the
  // document end. Fails with the parser's text or on an unknown alias.
  Result<std::optional<YAMLNode>> StartDocument();

  // The next key and value of the top mapping, or nothing after its last pair, when the
  // document end has also been read. Fails with the parser's text or on an unknown alias.
  Result<std::optional<std::pair<YAMLNode, YAMLNode>>> NextPair();

 private:
  // The node that begins with `event`, reading past its contents and noting their anchors.
  // A `secret` node's texts stay out of messages.
  Result<YAMLNode> ReadNode(YAMLEvent event, bool secret = false);
  void Remember(const std::string& anchor, const YAMLNode& node);

  YAMLParser parser_;
  std::vector<std::string> secret_keys_;
  std::map<std::string, YAMLNode> anchors_;
};
