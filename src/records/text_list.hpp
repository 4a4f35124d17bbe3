// An ordered list of texts held in one block of bytes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// A list of texts stored back to back in one string, with the start of each but the first: a
// list of millions of short member names then costs their bytes and one offset each, where a
// std::string per name costs 32 bytes and often an allocation more, and a list of one short
// text (most attributes of an entry) allocates nothing. Elements are read as string_views,
// valid until the list changes.
class TextList {
 public:
  // Walks the texts in order, yielding each as a string_view.
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(const TextList* list, std::size_t index) : list_(list), index_(index) {}
    std::string_view operator*() const { return (*list_)[index_]; }
    std::string_view operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() { ++index_; return *this; }
    Iterator operator++(int) { Iterator before = *this; ++index_; return before; }
    Iterator& operator--() { --index_; return *this; }
    Iterator operator--(int) { Iterator before = *this; --index_; return before; }
    Iterator& operator+=(difference_type n) { index_ += static_cast<std::size_t>(n); return *this; }
    Iterator& operator-=(difference_type n) { index_ -= static_cast<std::size_t>(n); return *this; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

   private:
    const TextList* list_ = nullptr;
    std::size_t index_ = 0;
  };
  using value_type = std::string_view;
  using iterator = Iterator;
  using const_iterator = Iterator;

  TextList() = default;
  TextList(std::initializer_list<std::string_view> texts);
  TextList(const TextList&) = default;
  TextList& operator=(const TextList&) = default;
  // A list moved from is left empty, as its count of texts goes with the texts.
  TextList(TextList&& other) noexcept;
  TextList& operator=(TextList&& other) noexcept;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : starts_[i - 1];
    const std::size_t end = i + 1 == size_ ? bytes_.size() : starts_[i];
    return std::string_view(bytes_).substr(begin, end - begin);
  }
  std::string_view front() const { return (*this)[0]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

  // Makes room for `texts` more texts of `bytes` bytes together.
  void reserve(std::size_t texts, std::size_t bytes);
  void push_back(std::string_view text);
  // Appends every text of `other`, in order.
  void Append(const TextList& other);
  void clear();

  // Sorts the texts ascending by unsigned byte order, a prefix before its extensions.
  void Sort();

  friend bool operator==(const TextList& a, const TextList& b) {
    return a.size_ == b.size_ && a.starts_ == b.starts_ && a.bytes_ == b.bytes_;
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> starts_;  // where each text but the first begins in bytes_
  std::size_t size_ = 0;
};
