// Aligned tables: physical rows from multi-line cells, every column filled, the last one too.
#include "report/aligned_table.hpp"

#include <algorithm>
#include <utility>

#include "text/lines.hpp"
#include "text/utf8.hpp"

// Stores table rows as compact bytes while they are added and pads them only when written, because
// a column's width is known only after its last cell. AddRow splits multi-line values into
// physical rows, and AddCell encodes each cell and tracks the widest. Write then fixes the column
// widths, puts the heading lines first and decodes the blocks in the order they were filled,
// repeating AddCell's use of the recent slots. Headings and settings sit in a shared Columns
// object that the setters replace rather than modify.
std::string FillFormat(std::string_view format, const std::vector<std::string>& values,
                       const ValueAppender& append) {
  std::string filled;
  std::size_t room = format.size();
  for (const std::string& value : values) room += value.size();
  filled.reserve(room);  // what a plain line takes; a styled one grows once or twice more
  std::size_t pos = 0;
  for (const std::string& value : values) {
    const std::size_t mark = format.find("%s", pos);
    // With more values than marks the surplus values are dropped; with fewer, the marks left over
    // are copied as plain text by the final append.
    if (mark == std::string_view::npos) break;
    filled.append(format, pos, mark - pos);
    append(filled, value);
    // The search goes on in the format, not in the filled line, so a "%s" inside a value is never
    // taken for a mark.
    pos = mark + 2;
  }
  filled.append(format, pos);
  return filled;
}

std::string FillFormat(std::string_view format, const std::vector<std::string>& values) {
  return FillFormat(format, values, [](std::string& line, std::string_view value) {
    line += value;
  });
}

namespace {

// Even the first block is too large for a std::string's in-object buffer, so its bytes stay where
// they are when blocks_ grows and moves its strings, and the slots' views survive.
constexpr std::size_t kFirstBlockBytes = 256;
constexpr std::size_t kLargestBlockBytes = 1 << 20;
// Lines are handed to the sink in pieces of about this size.
constexpr std::size_t kTablePieceBytes = 64 * 1024;

// Writes seven bits at a time, lowest first, with the high bit set on every byte but the last: 300
// becomes 0xAC 0x02, and a number below 128 takes one byte.
void AppendNumber(std::string& out, std::size_t number) {
  while (number >= 0x80) {
    out += static_cast<char>((number & 0x7F) | 0x80);
    number >>= 7;
  }
  out += static_cast<char>(number);
}

// Expects `pos` at the first byte of a number from AppendNumber and leaves it just past the last
// one, where the next field starts.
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

// Stops at `used` because a slot not yet filled holds an empty view, which would otherwise match
// an empty cell.
std::size_t AlignedTable::RecentTexts::Find(std::string_view text) const {
  for (std::size_t slot = 0; slot < used; ++slot) {
    if (texts[slot] == text) return slot;
  }
  return kSlots;
}

// The slots form a ring: `used` rises to kSlots and stays there, while `next` wraps round to the
// oldest entry. A hit does not call this, so a slot's age counts from when it was stored, not from
// its last use.
void AlignedTable::RecentTexts::Remember(std::string_view text, std::size_t width) {
  texts[next] = text;
  widths[next] = static_cast<std::uint32_t>(width);
  used = static_cast<std::uint8_t>(std::max<std::size_t>(used, next + 1u));
  next = static_cast<std::uint8_t>((next + 1u) % kSlots);
}

AlignedTable::AlignedTable(std::vector<std::string> headings)
    : widest_(headings.size(), 0), recent_(headings.size()) {
  auto columns = std::make_shared<Columns>();
  columns->headings = std::move(headings);
  columns->width = CodePointCount;
  columns->MeasureHeadings();
  columns_ = std::move(columns);
}

// columns_ is declared first and so initialized first; the other members count the headings
// through it because the parameter has been moved from by then.
AlignedTable::AlignedTable(std::shared_ptr<const Columns> columns)
    : columns_(std::move(columns)),
      widest_(columns_->headings.size(), 0),
      recent_(columns_->headings.size()) {}

AlignedTable AlignedTable::SameColumns() const { return AlignedTable(columns_); }

// Tables that share the old columns keep them unchanged. Cells already added are not measured
// again, as widest_ is left alone here.
void AlignedTable::ChangeColumns(const std::function<void(Columns&)>& change) {
  auto columns = std::make_shared<Columns>(*columns_);
  change(*columns);
  columns->MeasureHeadings();
  columns_ = std::move(columns);
}

void AlignedTable::SetGap(std::size_t gap) {
  ChangeColumns([&](Columns& columns) { columns.gap = gap; });
}

void AlignedTable::SetHeadingFormatter(HeadingFormatter formatter) {
  ChangeColumns([&](Columns& columns) { columns.heading_formatter = std::move(formatter); });
}

void AlignedTable::SetWidthFunction(WidthFunction width) {
  ChangeColumns([&](Columns& columns) { columns.width = std::move(width); });
}

void AlignedTable::SetSeparator(std::string separator) {
  ChangeColumns([&](Columns& columns) { columns.separator = std::move(separator); });
}

void AlignedTable::Columns::MeasureHeadings() {
  // HeadingLines compares only column widths, so a changed formatter or separator would go
  // unnoticed if the lines made earlier were kept.
  last_widths.clear();
  last_heading.clear();
  heading_widths.clear();
  for (const std::string& heading : headings) heading_widths.push_back(width(heading));
  separator_runs.clear();
  separator_run_widths.clear();
  if (separator.empty()) return;
  // A zero-width separator would divide by zero; it repeats as if it were one column wide.
  const std::size_t separator_width = std::max<std::size_t>(1, width(separator));
  for (const std::size_t heading_width : heading_widths) {
    std::string& run = separator_runs.emplace_back();
    // The division rounds down: a heading 7 wide over a separator 2 wide gets three repeats, 6
    // wide, and HeadingLines fills the rest with spaces.
    for (std::size_t k = heading_width / separator_width; k > 0; --k) run += separator;
    separator_run_widths.push_back(width(run));
  }
}

void AlignedTable::AddCell(std::string& block, std::size_t column, std::string_view cell) {
  RecentTexts& recent = recent_[column];
  // A repeated text needs no measuring, since its width went into widest_ when it was first
  // stored.
  if (const std::size_t slot = recent.Find(cell); slot != RecentTexts::kSlots) {
    AppendNumber(block, slot);
    return;
  }
  const std::size_t width = columns_->width(cell);
  widest_[column] = std::max(widest_[column], width);
  // Adding kSlots keeps lengths apart from slot numbers: 0 to 3 name a slot, 4 is a new empty text
  // and 9 a new text of five bytes.
  AppendNumber(block, RecentTexts::kSlots + cell.size());
  AppendNumber(block, width);
  block += cell;
  // The slot must view the copy in the block, because `cell` points into the caller's values,
  // which may be gone after AddRow returns.
  recent.Remember(std::string_view(block).substr(block.size() - cell.size()), width);
}

void AlignedTable::AddRow(std::initializer_list<std::string> values) {
  AddRow(std::span<const std::string>(values.begin(), values.size()));
}

void AlignedTable::AddRow(std::span<const std::string> values) {
  const std::size_t columns = columns_->headings.size();
  const std::size_t given = std::min(values.size(), columns);
  std::size_t height = 1;
  for (std::size_t j = 0; j < given; ++j) {
    height = std::max<std::size_t>(height, std::ranges::count(values[j], '\n') + 1);
  }
  std::vector<std::vector<std::string_view>> lines;
  // Single-line rows, where height is 1, skip the splitting and read the values directly.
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
    for (std::size_t j = 0; j < columns; ++j) most += cell(j).size() + 20;
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < most) {
      // Each new block doubles the last one's capacity up to kLargestBlockBytes, but a row that
      // needs more still gets a block big enough to hold it whole.
      const std::size_t grown = blocks_.empty() ? kFirstBlockBytes
                                                : std::min(2 * blocks_.back().capacity(),
                                                           kLargestBlockBytes);
      blocks_.emplace_back().reserve(std::max(grown, most));
    }
    // The block never grows past its room, so the recent slots' views of it stay valid.
    std::string& block = blocks_.back();
    for (std::size_t j = 0; j < columns; ++j) AddCell(block, j, cell(j));
    ++rows_;
  }
}

std::string AlignedTable::Text() const {
  std::string text;
  Write([&text](std::string_view piece) { text += piece; });
  return text;
}

const std::string& AlignedTable::Columns::HeadingLines(
    const std::vector<std::size_t>& widths) const {
  // An empty last_heading means nothing has been made yet. The returned reference holds until a
  // call with other widths, so Write takes a copy.
  if (widths == last_widths && !last_heading.empty()) return last_heading;
  std::string format;
  for (std::size_t j = 0; j < headings.size(); ++j) format += "%s";
  format += '\n';
  auto heading_line = [&](const std::vector<std::string>& cells) {
    return heading_formatter ? heading_formatter(format, cells) : FillFormat(format, cells);
  };
  std::vector<std::string> cells(headings.size());
  for (std::size_t j = 0; j < headings.size(); ++j) {
    // Cells are padded before formatting, so a heading formatter that adds styling bytes cannot
    // disturb the alignment.
    AppendFilled(cells[j], headings[j], heading_widths[j], widths[j]);
  }
  last_heading = heading_line(cells);
  if (!separator.empty()) {
    for (std::size_t j = 0; j < headings.size(); ++j) {
      cells[j].clear();
      AppendFilled(cells[j], separator_runs[j], separator_run_widths[j], widths[j]);
    }
    last_heading += heading_line(cells);
  }
  last_widths = widths;
  return last_heading;
}

void AlignedTable::Write(const TextSink& sink) const {
  const Columns& columns = *columns_;
  const std::size_t count = columns.headings.size();
  std::vector<std::size_t> widths;
  // Starts at 1 for the line feed.
  std::size_t line_width = 1;
  for (std::size_t j = 0; j < count; ++j) {
    // A heading 4 wide over a widest cell of 9 with a gap of 2 gives a column of 11.
    widths.push_back(std::max(columns.heading_widths[j], widest_[j]) + columns.gap);
    line_width += widths.back();
  }
  std::string out = columns.HeadingLines(widths);
  // Room for the rows at one byte a column, up to the size of a piece.
  out.reserve(out.size() + std::min(kTablePieceBytes, rows_ * line_width));

  // These slots start empty and carry over from block to block, just as recent_ did while rows
  // were added; resetting them per block would make slot numbers point at the wrong texts.
  std::vector<RecentTexts> recent(count);
  for (const std::string& block : blocks_) {
    for (std::size_t pos = 0; pos < block.size();) {
      for (std::size_t j = 0; j < count; ++j) {
        const std::size_t head = ReadNumber(block, pos);
        // A hit must not call Remember, as AddCell does not either; otherwise the two rings would
        // drift apart.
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
      // The encoding has no row marker: a row ends after `count` cells, so the number of columns
      // must not change once rows exist.
      out += '\n';
      // Checked only after a full line, so a piece can exceed the limit by part of a line. The
      // buffer is reused, so a sink must copy what it wants to keep.
      if (out.size() >= kTablePieceBytes) {
        sink(out);
        out.clear();
      }
    }
  }
  if (!out.empty()) sink(out);
}
