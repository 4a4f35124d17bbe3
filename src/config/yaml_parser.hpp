// Reads YAML content as a series of events through libyaml's parser.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.hpp"

enum class YAMLEventType {
  StreamStart,
  StreamEnd,
  DocumentStart,
  DocumentEnd,
  Alias,
  Scalar,
  SequenceStart,
  SequenceEnd,
  MappingStart,
  MappingEnd,
};

// One parsing event, copied out of libyaml so that no caller depends on its types.
struct YAMLEvent {
  YAMLEventType type = YAMLEventType::StreamStart;
  std::string anchor;  // anchor defined on a node, or the anchor an alias refers to
  std::string tag;     // explicit tag with its handle resolved ("tag:yaml.org,2002:str"), or empty
  std::string value;   // scalar text after quoting and folding are undone
  bool plain = false;  // a scalar written without quotes or block indicator
  std::size_t line = 0;  // line of the event's start, counting from 1
};

// Owns one libyaml parser reading from a copy of the given content.
class YAMLParser {
 public:
  explicit YAMLParser(std::string_view content);
  ~YAMLParser();
  YAMLParser(const YAMLParser&) = delete;
  YAMLParser& operator=(const YAMLParser&) = delete;

  // The next event. Fails with "yaml: line N: <problem>" (the line part left out when the
  // parser names none) when the content is no valid YAML; every later call fails the same way.
  Result<YAMLEvent> Next();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
