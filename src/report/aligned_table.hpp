// A table of text columns aligned by a width function, with an optional separator row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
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

// Appends one value of a format to the line being filled.
using ValueAppender = std::function<void(std::string& line, std::string_view value)>;

// Returns `format` with each "%s" replaced by the next value, inserted verbatim, or as
// `append` writes it. Never fails.
std::string FillFormat(std::string_view format, const std::vector<std::string>& values);
std::string FillFormat(std::string_view format, const std::vector<std::string>& values,
                       const ValueAppender& append);

class AlignedTable {
 public:
  // A table with these column headings, gap 0, code point widths and no separator row.
  explicit AlignedTable(std::vector<std::string> headings);
  AlignedTable(AlignedTable&&) noexcept = default;
  AlignedTable& operator=(AlignedTable&&) noexcept = default;

  // Returns a table without rows, of the same columns and settings, its headings already
  // measured: a report of many tables sets one up and takes each table from it.
  AlignedTable SameColumns() const;

  // Spaces added to the widest cell of each column.
  void SetGap(std::size_t gap);
  // Builds the heading line and the separator row instead of plain FillFormat.
  void SetHeadingFormatter(HeadingFormatter formatter);
  // Measures every cell as its row is added, so it is set before the first row.
  void SetWidthFunction(WidthFunction width);
  // The character repeated under each heading; without one no separator row is printed.
  void SetSeparator(std::string separator);

  // Adds one physical row per line of the tallest value; a value without that line gives an
  // empty cell, and values beyond the last column are ignored. Each cell is measured once, here.
  void AddRow(std::span<const std::string> values);
  void AddRow(std::initializer_list<std::string> values);

  // Returns the heading line, the separator row if any, and every row, each cell filled with
  // spaces to its column's width (the widest cell or heading plus the gap). Never fails.
  std::string Text() const;
  // Hands the same text to `sink` in pieces of whole lines, so that it is never held whole.
  void Write(const TextSink& sink) const;

 private:
  // The headings and settings, with the headings measured and the separator runs under them
  // made once; every table taken from one set-up shares them.
  struct Columns {
    std::vector<std::string> headings;
    std::size_t gap = 0;
    HeadingFormatter heading_formatter;
    WidthFunction width;
    std::string separator;
    std::vector<std::size_t> heading_widths;
    // Under each heading, the separator repeated as often as the heading's width allows, and
    // the run's width; empty without a separator.
    std::vector<std::string> separator_runs;
    std::vector<std::size_t> separator_run_widths;
    // The heading line and separator row last made, and the column widths they were made for:
    // the tables of a report often share their widths, and formatting is the same every time.
    mutable std::vector<std::size_t> last_widths;
    mutable std::string last_heading;

    void MeasureHeadings();
    // Returns the heading line and the separator row, if any, for these column widths.
    const std::string& HeadingLines(const std::vector<std::size_t>& widths) const;
  };

  // The last few texts of a column, in the order they were first stored: a cell equal to one
  // of them is stored as its slot's number, so a text that fills most rows of a column (an empty
  // cell, a placeholder's display name, a time stamp) costs one byte a row. The slots view the
  // stored bytes, never a copy; writing replays the same choices while it reads the rows back.
  struct RecentTexts {
    static constexpr std::size_t kSlots = 4;
    std::array<std::string_view, kSlots> texts;
    std::array<std::uint32_t, kSlots> widths{};
    std::uint8_t used = 0;
    std::uint8_t next = 0;
    // Returns the slot holding `text`, or kSlots.
    std::size_t Find(std::string_view text) const;
    // Keeps `text` in the next slot, replacing the oldest.
    void Remember(std::string_view text, std::size_t width);
  };

  // A table without rows of these columns. A copy would keep views of the rows of the table it
  // copies, so tables are moved, and SameColumns shares the columns alone.
  explicit AlignedTable(std::shared_ptr<const Columns> columns);
  AlignedTable(const AlignedTable&) = delete;
  AlignedTable& operator=(const AlignedTable&) = delete;

  // Applies `change` to a copy of the columns, which this table alone then holds, and measures
  // the headings again.
  void ChangeColumns(const std::function<void(Columns&)>& change);
  // Encodes `cell` of `column` at the end of `block`, whose room suffices.
  void AddCell(std::string& block, std::size_t column, std::string_view cell);

  std::shared_ptr<const Columns> columns_;
  // The widest cell of each column so far, kept as rows are added.
  std::vector<std::size_t> widest_;
  std::vector<RecentTexts> recent_;
  // Every physical row, encoded one after another: per cell a number below kSlots naming a
  // recent text of its column, or kSlots plus the text's length, its width and its bytes
  // (numbers in seven-bit groups). The rows lie in blocks that double up to a megabyte, a row
  // whole in one, so a table of a few rows stays small and growing one never copies it.
  std::vector<std::string> blocks_;
  std::size_t rows_ = 0;  // physical rows, for the room the written lines take
};
