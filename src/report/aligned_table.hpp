// A table of text columns aligned by a width function, with an optional separator row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Returns the width of a text in columns.
using WidthFunction = std::function<std::size_t(std::string_view text)>;

// Receives text in pieces, in order.
using TextSink = std::function<void(std::string_view piece)>;

// Returns a line built from a format text ("%s" per cell, then LF) and the filled cells.
using HeadingFormatter =
    std::function<std::string(std::string_view format, const std::vector<std::string>& cells)>;

// Returns `format` with each "%s" replaced by the next value, inserted verbatim. Never fails.
std::string FillFormat(std::string_view format, const std::vector<std::string>& values);

class AlignedTable {
 public:
  // A table with these column headings, gap 0, code point widths and no separator row.
  explicit AlignedTable(std::vector<std::string> headings);

  // Spaces added to the widest cell of each column.
  void SetGap(std::size_t gap);
  // Builds the heading line and the separator row instead of plain FillFormat.
  void SetHeadingFormatter(HeadingFormatter formatter);
  void SetWidthFunction(WidthFunction width);
  // The character repeated under each heading; without one no separator row is printed.
  void SetSeparator(std::string separator);

  // Adds one physical row per line of the tallest value; a value without that line gives an
  // empty cell, and values beyond the last column are ignored.
  void AddRow(const std::vector<std::string>& values);

  // Returns the heading line, the separator row if any, and every row, each cell filled with
  // spaces to its column's width (the widest cell or heading plus the gap). Never fails.
  std::string Text() const;
  // Hands the same text to `sink`, one line at a time, so that it is never held whole.
  void Write(const TextSink& sink) const;

 private:
  std::string FilledCell(std::string_view cell, std::size_t column_width) const;
  std::size_t RowCount() const;
  std::string_view Cell(std::size_t row, std::size_t column) const;

  std::vector<std::string> headings_;
  std::size_t gap_ = 0;
  HeadingFormatter heading_formatter_;
  WidthFunction width_;
  std::string separator_;
  // The cells of every physical row, one row after another, in texts of about a megabyte: a
  // table of many thousand rows then costs little more than its text, and growing it never
  // copies what it holds. A cell lies whole in one block.
  struct CellPlace {
    std::uint32_t block;
    std::uint32_t begin;
    std::uint32_t end;
  };
  std::vector<std::string> blocks_;
  std::vector<CellPlace> cells_;
};
