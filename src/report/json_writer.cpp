// Writes JSON with line breaks, two-space indentation and commas placed as values arrive.
#include "report/json_writer.hpp"

#include "report/json_string.hpp"

namespace {

// Pieces of about this size go to the sink: few writes, little memory.
constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

void JSONWriter::Flush() {
  if (!sink_ || out_.empty()) return;
  sink_(out_);
  out_.clear();
}

void JSONWriter::MaybeFlush() {
  if (out_.size() >= kPieceBytes) Flush();
}

void JSONWriter::StartItem() {
  if (open_.empty()) return;  // the outermost value starts the text
  Level& level = open_.back();
  if (level.has_items) out_ += ',';
  level.has_items = true;
  out_ += '\n';
  out_.append(2 * open_.size(), ' ');
}

void JSONWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;  // a member's value follows its key on the same line
    return;
  }
  StartItem();
}

void JSONWriter::Close(char bracket) {
  const Level level = open_.back();
  open_.pop_back();
  if (level.has_items) {
    out_ += '\n';
    out_.append(2 * open_.size(), ' ');
  }
  out_ += bracket;
  MaybeFlush();
}

void JSONWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  open_.emplace_back();
}

void JSONWriter::EndObject() { Close('}'); }

void JSONWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  open_.emplace_back();
}

void JSONWriter::EndArray() { Close(']'); }

void JSONWriter::Key(std::string_view key) {
  StartItem();
  AppendJSONString(out_, key);
  out_ += ": ";
  after_key_ = true;
}

void JSONWriter::String(std::string_view text) {
  BeforeValue();
  AppendJSONString(out_, text);
  MaybeFlush();
}
