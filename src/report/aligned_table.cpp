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

constexpr std::size_t kFirstBlockBytes = 256;
constexpr std::size_t kLargestBlockBytes = 1 << 20;
// Lines are handed to the sink in pieces of about this size.
constexpr std::size_t kPieceBytes = 64 * 1024;

void AppendNumber(std::string& out, std::size_t number) {
  while (number >= 0x80) {
    out += static_cast<char>((number & 0x7F) | 0x80);
    number >>= 7;
  }
  out += static_cast<char>(number);
}

std::size_t ReadNumber(std::string_view in, std::size_t& pos) {
  std::size_t number = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(in[pos++]);
    number |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return number;
  }
}

// Appends `cell` and the spaces that fill it to `column_width`.
void AppendFilled(std::string& line, std::string_view cell, std::size_t width,
                  std::size_t column_width) {
  line += cell;
  if (column_width > width) line.append(column_width - width, ' ');
}

}  // namespace

std::size_t AlignedTable::RecentTexts::Find(std::string_view text) const {
  for (std::size_t slot = 0; slot < used; ++slot) {
    if (texts[slot] == text) return slot;
  }
  return kSlots;
}

void AlignedTable::RecentTexts::Remember(std::string_view text, std::size_t width) {
  texts[next] = text;
  widths[next] = static_cast<std::uint32_t>(width);
  used = static_cast<std::uint8_t>(std::max<std::size_t>(used, next + 1u));
  next = static_cast<std::uint8_t>((next + 1u) % kSlots);
}

AlignedTable::AlignedTable(std::vector<std::string> headings)
    : headings_(std::move(headings)),
      width_(CodePointCount),
      widest_(headings_.size(), 0),
      recent_(headings_.size()) {}

void AlignedTable::SetGap(std::size_t gap) { gap_ = gap; }

void AlignedTable::SetHeadingFormatter(HeadingFormatter formatter) {
  heading_formatter_ = std::move(formatter);
}

void AlignedTable::SetWidthFunction(WidthFunction width) { width_ = std::move(width); }

void AlignedTable::SetSeparator(std::string separator) { separator_ = std::move(separator); }

void AlignedTable::AddCell(std::string& block, std::size_t column, std::string_view cell) {
  RecentTexts& recent = recent_[column];
  if (const std::size_t slot = recent.Find(cell); slot != RecentTexts::kSlots) {
    AppendNumber(block, slot);
    return;
  }
  const std::size_t width = width_(cell);
  widest_[column] = std::max(widest_[column], width);
  AppendNumber(block, RecentTexts::kSlots + cell.size());
  AppendNumber(block, width);
  block += cell;
  recent.Remember(std::string_view(block).substr(block.size() - cell.size()), width);
}

void AlignedTable::AddRow(const std::vector<std::string>& values) {
  const std::size_t given = std::min(values.size(), headings_.size());
  std::size_t height = 1;
  for (std::size_t j = 0; j < given; ++j) {
    height = std::max<std::size_t>(height, std::ranges::count(values[j], '\n') + 1);
  }
  std::vector<std::vector<std::string_view>> lines;
  if (height > 1) {
    for (std::size_t j = 0; j < given; ++j) lines.push_back(SplitLines(values[j]));
  }
  for (std::size_t i = 0; i < height; ++i) {
    auto cell = [&](std::size_t j) -> std::string_view {
      if (j >= given) return {};
      if (height == 1) return values[j];
      return i < lines[j].size() ? lines[j][i] : std::string_view{};
    };
    // The row's most bytes: each cell's, and two numbers of at most ten bytes.
    std::size_t most = 0;
    for (std::size_t j = 0; j < headings_.size(); ++j) most += cell(j).size() + 20;
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < most) {
      const std::size_t grown = blocks_.empty() ? kFirstBlockBytes
                                                : std::min(2 * blocks_.back().capacity(),
                                                           kLargestBlockBytes);
      blocks_.emplace_back().reserve(std::max(grown, most));
    }
    // The block never grows past its room, so the recent slots' views of it stay valid.
    std::string& block = blocks_.back();
    for (std::size_t j = 0; j < headings_.size(); ++j) AddCell(block, j, cell(j));
  }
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
    widths.push_back(std::max(width_(headings_[j]), widest_[j]) + gap_);
  }
  auto heading_line = [&](const std::vector<std::string>& cells) {
    return heading_formatter_ ? heading_formatter_(format, cells) : FillFormat(format, cells);
  };
  std::vector<std::string> cells(headings_.size());
  for (std::size_t j = 0; j < headings_.size(); ++j) {
    cells[j].clear();
    AppendFilled(cells[j], headings_[j], width_(headings_[j]), widths[j]);
  }
  std::string out = heading_line(cells);

  if (!separator_.empty()) {
    // A zero-width separator would divide by zero; it repeats as if it were one column wide.
    const std::size_t separator_width = std::max<std::size_t>(1, width_(separator_));
    for (std::size_t j = 0; j < headings_.size(); ++j) {
      std::string run;
      for (std::size_t k = width_(headings_[j]) / separator_width; k > 0; --k) run += separator_;
      cells[j].clear();
      AppendFilled(cells[j], run, width_(run), widths[j]);
    }
    out += heading_line(cells);
  }

  std::vector<RecentTexts> recent(headings_.size());
  for (const std::string& block : blocks_) {
    for (std::size_t pos = 0; pos < block.size();) {
      for (std::size_t j = 0; j < headings_.size(); ++j) {
        const std::size_t head = ReadNumber(block, pos);
        if (head < RecentTexts::kSlots) {
          AppendFilled(out, recent[j].texts[head], recent[j].widths[head], widths[j]);
          continue;
        }
        const std::size_t length = head - RecentTexts::kSlots;
        const std::size_t width = ReadNumber(block, pos);
        const std::string_view cell = std::string_view(block).substr(pos, length);
        pos += length;
        AppendFilled(out, cell, width, widths[j]);
        recent[j].Remember(cell, width);
      }
      out += '\n';
      if (out.size() >= kPieceBytes) {
        sink(out);
        out.clear();
      }
    }
  }
  if (!out.empty()) sink(out);
}
