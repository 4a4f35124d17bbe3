// Aligned tables: physical rows from multi-line cells, every column filled, the last one too.
#include "report/aligned_table.hpp"

#include <algorithm>
#include <utility>

#include "text/lines.hpp"
#include "text/utf8.hpp"

std::string FillFormat(std::string_view format, const std::vector<std::string>& values) {
  std::string filled;
  std::size_t next = 0;
  for (std::size_t pos = 0; pos < format.size(); ++pos) {
    if (format.substr(pos, 2) == "%s" && next < values.size()) {
      filled += values[next++];
      ++pos;
    } else {
      filled += format[pos];
    }
  }
  return filled;
}

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

AlignedTable::AlignedTable(std::vector<std::string> headings)
    : headings_(std::move(headings)), width_(CodePointCount) {}

void AlignedTable::SetGap(std::size_t gap) { gap_ = gap; }

void AlignedTable::SetHeadingFormatter(HeadingFormatter formatter) {
  heading_formatter_ = std::move(formatter);
}

void AlignedTable::SetWidthFunction(WidthFunction width) { width_ = std::move(width); }

void AlignedTable::SetSeparator(std::string separator) { separator_ = std::move(separator); }

void AlignedTable::AddRow(const std::vector<std::string>& values) {
  std::vector<std::vector<std::string_view>> lines;
  std::size_t height = 1;
  for (std::size_t j = 0; j < std::min(values.size(), headings_.size()); ++j) {
    lines.push_back(SplitLines(values[j]));
    height = std::max(height, lines.back().size());
  }
  for (std::size_t i = 0; i < height; ++i) {
    for (std::size_t j = 0; j < headings_.size(); ++j) {
      const std::string_view cell =
          j < lines.size() && i < lines[j].size() ? lines[j][i] : std::string_view{};
      if (blocks_.empty() || blocks_.back().size() + cell.size() > kBlockBytes) {
        blocks_.emplace_back().reserve(std::max(kBlockBytes, cell.size()));
      }
      std::string& block = blocks_.back();
      const auto begin = static_cast<std::uint32_t>(block.size());
      block += cell;
      cells_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1), begin,
                        static_cast<std::uint32_t>(block.size())});
    }
  }
}

std::size_t AlignedTable::RowCount() const {
  return headings_.empty() ? 0 : cells_.size() / headings_.size();
}

std::string_view AlignedTable::Cell(std::size_t row, std::size_t column) const {
  const CellPlace& place = cells_[row * headings_.size() + column];
  return std::string_view(blocks_[place.block]).substr(place.begin, place.end - place.begin);
}

std::string AlignedTable::FilledCell(std::string_view cell, std::size_t column_width) const {
  std::string filled(cell);
  const std::size_t width = width_(cell);
  if (column_width > width) filled.append(column_width - width, ' ');
  return filled;
}

std::string AlignedTable::Text() const {
  std::string text;
  Write([&text](std::string_view piece) { text += piece; });
  return text;
}

void AlignedTable::Write(const TextSink& sink) const {
  std::string format;
  for (std::size_t j = 0; j < headings_.size(); ++j) format += "%s";
  format += '\n';

  std::vector<std::size_t> widths;
  for (std::size_t j = 0; j < headings_.size(); ++j) {
    std::size_t widest = width_(headings_[j]);
    for (std::size_t i = 0; i < RowCount(); ++i) widest = std::max(widest, width_(Cell(i, j)));
    widths.push_back(widest + gap_);
  }
  auto heading_line = [&](const std::vector<std::string>& cells) {
    return heading_formatter_ ? heading_formatter_(format, cells) : FillFormat(format, cells);
  };

  std::vector<std::string> cells(headings_.size());
  for (std::size_t j = 0; j < headings_.size(); ++j) cells[j] = FilledCell(headings_[j], widths[j]);
  sink(heading_line(cells));

  if (!separator_.empty()) {
    // A zero-width separator would divide by zero; it repeats as if it were one column wide.
    const std::size_t separator_width = std::max<std::size_t>(1, width_(separator_));
    for (std::size_t j = 0; j < headings_.size(); ++j) {
      std::string run;
      for (std::size_t k = width_(headings_[j]) / separator_width; k > 0; --k) run += separator_;
      cells[j] = FilledCell(run, widths[j]);
    }
    sink(heading_line(cells));
  }

  for (std::size_t i = 0; i < RowCount(); ++i) {
    for (std::size_t j = 0; j < headings_.size(); ++j) cells[j] = FilledCell(Cell(i, j), widths[j]);
    sink(FillFormat(format, cells));
  }
}
