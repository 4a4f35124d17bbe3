// Writes JSON with line breaks, two-space indentation and commas placed as values arrive.
#include "report/json_writer.hpp"

#include <algorithm>

#include "report/json_string.hpp"

namespace {

// Pieces of about this size go to the sink: few writes, little memory.
constexpr std::size_t kJSONPieceBytes = 64 * 1024;

// A comma, a line feed and room for eight levels of indentation: the start of an item is
// appended in one piece.
constexpr std::string_view kItemStart = ",\n                ";

// Appends the line break before an item or a closing bracket, after a comma when `comma`, and
// `indent` spaces.
void AppendLineStart(std::string& out, bool comma, std::size_t indent) {
  const std::string_view start = kItemStart.substr(comma ? 0 : 1);  // [,] LF, then spaces
  const std::size_t prefix = comma ? 2 : 1;
  const std::size_t inline_spaces = std::min(indent, start.size() - prefix);
  out.append(start.substr(0, prefix + inline_spaces));
  if (indent > inline_spaces) out.append(indent - inline_spaces, ' ');
}

}  // namespace

void JSONWriter::Flush() {
  if (!sink_ || out_.empty()) return;
  sink_(out_);
  out_.clear();
}

void JSONWriter::MaybeFlush() {
  if (out_.size() >= kJSONPieceBytes) Flush();
}

void JSONWriter::StartItem() {
  if (open_.empty()) return;  // the outermost value starts the text
  Level& level = open_.back();
  AppendLineStart(out_, level.has_items, 2 * open_.size());
  level.has_items = true;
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
  if (level.has_items) AppendLineStart(out_, false, 2 * open_.size());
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
