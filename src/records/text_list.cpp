// Appends texts to one block of bytes and sorts them by rebuilding the block in order.
#include "records/text_list.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

TextList::TextList(std::initializer_list<std::string_view> texts) {
  std::size_t bytes = 0;
  for (std::string_view text : texts) bytes += text.size();
  reserve(texts.size(), bytes);
  for (std::string_view text : texts) push_back(text);
}

TextList::TextList(TextList&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      starts_(std::move(other.starts_)),
      size_(std::exchange(other.size_, 0)) {
  other.clear();
}

TextList& TextList::operator=(TextList&& other) noexcept {
  if (this == &other) return *this;
  bytes_ = std::move(other.bytes_);
  starts_ = std::move(other.starts_);
  size_ = std::exchange(other.size_, 0);
  other.clear();
  return *this;
}

void TextList::reserve(std::size_t texts, std::size_t bytes) {
  const std::size_t more_starts = size_ == 0 && texts > 0 ? texts - 1 : texts;
  if (more_starts > 0) starts_.reserve(starts_.size() + more_starts);
  bytes_.reserve(bytes_.size() + bytes);
}

void TextList::push_back(std::string_view text) {
  if (size_ > 0) starts_.push_back(bytes_.size());
  bytes_.append(text);
  ++size_;
}

// No exact reservation here: a list completed from many ranges is appended to many times, and
// the blocks' own doubling keeps that linear.
void TextList::Append(const TextList& other) {
  for (std::string_view text : other) push_back(text);
}

void TextList::clear() {
  bytes_.clear();
  starts_.clear();
  size_ = 0;
}

void TextList::Sort() {
  // Directories often send a list in order already; then nothing is copied.
  if (std::is_sorted(begin(), end())) return;
  std::vector<std::size_t> order(size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::sort(order,
                    [this](std::size_t a, std::size_t b) { return (*this)[a] < (*this)[b]; });
  TextList sorted;
  sorted.reserve(size(), bytes_.size());
  for (std::size_t i : order) sorted.push_back((*this)[i]);
  *this = std::move(sorted);
}
