// Builds indented JSON text (two spaces per level) one member or element at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Lays out JSON as it is written: each element or member on its own line, indented two
// spaces per level, a comma after all but the last, closing brackets on their own line and
// empty arrays or objects as "[]" or "{}". The caller keeps the calls balanced.
class JSONWriter {
 public:
  // Receives the text in pieces, in order.
  using Sink = std::function<void(std::string_view piece)>;

  // Keeps all text for Text().
  JSONWriter() = default;
  // Hands the text to `sink` whenever a value completes and enough has gathered, so that only
  // one piece is held at a time; Flush() hands over the rest.
  explicit JSONWriter(Sink sink) : sink_(std::move(sink)) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Writes an object member's key; the next call writes its value on the same line.
  void Key(std::string_view key);
  void String(std::string_view text);

  // Returns the text written so far (without a sink), without a final line feed.
  const std::string& Text() const { return out_; }
  // Hands the text not yet handed over to the sink.
  void Flush();

 private:
  // Starts the next element or member: a comma after the previous one, a new line, indent.
  void StartItem();
  void BeforeValue();
  void Close(char bracket);
  // Hands the text over once a piece is large enough.
  void MaybeFlush();

  struct Level {
    bool has_items = false;
  };
  std::vector<Level> open_;
  std::string out_;
  bool after_key_ = false;
  Sink sink_;
};
