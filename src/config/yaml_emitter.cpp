// The only user of libyaml's emitter: owns it, feeds it events and collects its output.
#include "config/yaml_emitter.hpp"

#include <yaml.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace {

struct EmitterDelete {
  void operator()(yaml_emitter_t* emitter) const {
    yaml_emitter_delete(emitter);
    delete emitter;
  }
};
using EmitterHandle = std::unique_ptr<yaml_emitter_t, EmitterDelete>;

// The emitter's output, and the exception that stopped collecting it: no exception may pass
// through the emitter's C frames, so it waits here until the emitter has returned.
struct Output {
  std::string text;
  std::exception_ptr failure;
};

int AppendOutput(void* data, unsigned char* buffer, size_t size) {
  auto* output = static_cast<Output*>(data);
  try {
    output->text.append(reinterpret_cast<const char*>(buffer), size);
    return 1;
  } catch (...) {
    output->failure = std::current_exception();
    return 0;  // a failed write: the emitter stops
  }
}

yaml_scalar_style_t LibraryStyle(YAMLScalarStyle style) {
  switch (style) {
    case YAMLScalarStyle::DoubleQuoted: return YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    case YAMLScalarStyle::Literal: return YAML_LITERAL_SCALAR_STYLE;
    case YAMLScalarStyle::Plain: break;
  }
  return YAML_PLAIN_SCALAR_STYLE;
}

// Emits one event, which the emitter takes over whether it succeeds or not. `initialized` is
// the result of the event's initialisation, which fails only for invalid UTF-8 or lack of memory.
Result<void> Emit(yaml_emitter_t& emitter, yaml_event_t& event, int initialized) {
  if (initialized == 0) return std::unexpected(Error::Plain("yaml: invalid UTF-8 in a value"));
  if (yaml_emitter_emit(&emitter, &event) == 0) {
    const char* problem = emitter.problem != nullptr ? emitter.problem : "unknown problem";
    return std::unexpected(Error::Plain(std::string("yaml: ") + problem));
  }
  return {};
}

Result<void> EmitScalar(yaml_emitter_t& emitter, const std::string& text, YAMLScalarStyle style) {
  yaml_event_t event;
  // Both implicit flags: the value carries no tag whichever style the emitter settles on.
  const int initialized = yaml_scalar_event_initialize(
      &event, nullptr, nullptr,
      reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data())),
      static_cast<int>(text.size()), 1, 1, LibraryStyle(style));
  return Emit(emitter, event, initialized);
}

}  // namespace

Result<std::string> EmitYAMLMapping(const std::vector<YAMLPair>& pairs) {
  EmitterHandle emitter(new yaml_emitter_t{});
  Output output;
  if (yaml_emitter_initialize(emitter.get()) == 0) {
    return std::unexpected(Error::Plain("yaml: cannot create the emitter"));
  }
  yaml_emitter_set_output(emitter.get(), AppendOutput, &output);
  yaml_emitter_set_unicode(emitter.get(), 1);
  yaml_emitter_set_width(emitter.get(), 80);

  yaml_event_t event;
  auto result =
      Emit(*emitter, event, yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING));
  if (result) {
    result = Emit(*emitter, event,
                  yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1));
  }
  if (result) {
    result = Emit(*emitter, event,
                  yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1,
                                                      YAML_BLOCK_MAPPING_STYLE));
  }
  for (const YAMLPair& pair : pairs) {
    if (result) result = EmitScalar(*emitter, pair.key, YAMLScalarStyle::Plain);
    if (result) result = EmitScalar(*emitter, pair.value, pair.style);
  }
  if (result) result = Emit(*emitter, event, yaml_mapping_end_event_initialize(&event));
  if (result) result = Emit(*emitter, event, yaml_document_end_event_initialize(&event, 1));
  if (result) result = Emit(*emitter, event, yaml_stream_end_event_initialize(&event));
  if (output.failure) std::rethrow_exception(output.failure);
  if (!result) return std::unexpected(result.error());
  return std::move(output.text);
}
