// The only reader of libyaml's parser: owns the parser and its events, and turns its
// problems into error values.
#include "config/yaml_parser.hpp"

#include <yaml.h>

#include <string>

namespace {

std::string Text(const yaml_char_t* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

YAMLEventType TypeOf(yaml_event_type_t type) {
  switch (type) {
    case YAML_STREAM_START_EVENT: return YAMLEventType::StreamStart;
    case YAML_DOCUMENT_START_EVENT: return YAMLEventType::DocumentStart;
    case YAML_DOCUMENT_END_EVENT: return YAMLEventType::DocumentEnd;
    case YAML_ALIAS_EVENT: return YAMLEventType::Alias;
    case YAML_SCALAR_EVENT: return YAMLEventType::Scalar;
    case YAML_SEQUENCE_START_EVENT: return YAMLEventType::SequenceStart;
    case YAML_SEQUENCE_END_EVENT: return YAMLEventType::SequenceEnd;
    case YAML_MAPPING_START_EVENT: return YAMLEventType::MappingStart;
    case YAML_MAPPING_END_EVENT: return YAMLEventType::MappingEnd;
    case YAML_STREAM_END_EVENT:
    case YAML_NO_EVENT: break;
  }
  return YAMLEventType::StreamEnd;
}

// Copies what callers need out of a libyaml event.
YAMLEvent CopyEvent(const yaml_event_t& event) {
  YAMLEvent copy;
  copy.type = TypeOf(event.type);
  copy.line = event.start_mark.line + 1;
  switch (event.type) {
    case YAML_ALIAS_EVENT:
      copy.anchor = Text(event.data.alias.anchor);
      break;
    case YAML_SCALAR_EVENT:
      copy.anchor = Text(event.data.scalar.anchor);
      copy.tag = Text(event.data.scalar.tag);
      copy.value.assign(reinterpret_cast<const char*>(event.data.scalar.value),
                        event.data.scalar.length);
      copy.plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
      break;
    case YAML_SEQUENCE_START_EVENT:
      copy.anchor = Text(event.data.sequence_start.anchor);
      copy.tag = Text(event.data.sequence_start.tag);
      break;
    case YAML_MAPPING_START_EVENT:
      copy.anchor = Text(event.data.mapping_start.anchor);
      copy.tag = Text(event.data.mapping_start.tag);
      break;
    default:
      break;
  }
  return copy;
}

// The parser's problem as "yaml: line N: <problem>". The problem mark counts lines from 0;
// a scanner problem is numbered one higher, as the scanner marks it before moving on. A
// mark on line 0 counts as no mark, and with no line at all the line part is left out.
Error ProblemError(const yaml_parser_t& parser) {
  std::size_t line = 0;
  if (parser.problem_mark.line != 0) {
    line = parser.problem_mark.line;
    if (parser.error == YAML_SCANNER_ERROR) ++line;
  } else if (parser.context_mark.line != 0) {
    line = parser.context_mark.line;
  }
  std::string text = "yaml: ";
  if (line != 0) text += "line " + std::to_string(line) + ": ";
  text += parser.problem != nullptr ? parser.problem : "unknown problem parsing YAML content";
  return Error::Plain(std::move(text));
}

}  // namespace

struct YAMLParser::State {
  std::string content;
  yaml_parser_t parser{};
  bool initialized = false;
};

YAMLParser::YAMLParser(std::string_view content) : state_(std::make_unique<State>()) {
  state_->content.assign(content);
  state_->initialized = yaml_parser_initialize(&state_->parser) != 0;
  if (state_->initialized) {
    // Configuration files are UTF-8; anything else should fail rather than be guessed at.
    yaml_parser_set_encoding(&state_->parser, YAML_UTF8_ENCODING);
    yaml_parser_set_input_string(&state_->parser,
                                 reinterpret_cast<const unsigned char*>(state_->content.data()),
                                 state_->content.size());
  }
}

YAMLParser::~YAMLParser() {
  if (state_->initialized) yaml_parser_delete(&state_->parser);
}

Result<YAMLEvent> YAMLParser::Next() {
  if (!state_->initialized) return std::unexpected(Error::Plain("yaml: out of memory"));
  // After a failure libyaml hands out empty events; keep reporting the failure instead.
  if (state_->parser.error != YAML_NO_ERROR) return std::unexpected(ProblemError(state_->parser));
  yaml_event_t event;
  if (yaml_parser_parse(&state_->parser, &event) == 0) {
    return std::unexpected(ProblemError(state_->parser));
  }
  YAMLEvent copy = CopyEvent(event);
  yaml_event_delete(&event);
  return copy;
}
