#include "term/renderer.hpp"

#include <algorithm>

#include "unicode/line_width.hpp"

namespace term {
namespace {

constexpr std::string_view kClearLine = "\x1b[K";        // from the cursor to the line's end
constexpr std::string_view kClearBelow = "\x1b[J";       // from the cursor to the screen's end
constexpr std::string_view kSaveCursor = "\x1b\x37";     // ESC 7
constexpr std::string_view kRestoreCursor = "\x1b\x38";  // ESC 8

void Up(std::string& out, size_t rows) {
  if (rows == 1) out += "\x1b[A";
  if (rows > 1) out += "\x1b[" + std::to_string(rows) + "A";
}

// Appends the bytes that take the cursor from row `from` of the frame down to
// the start of row `to`, where rows below `existing` are not on the terminal
// yet. Through existing rows it takes line feeds for one or two rows and a
// cursor movement for more; below them only a line feed makes a row,
// scrolling at the screen's bottom. `at_start`: the cursor is at its row's
// start already; `returns`: a line feed starts its row too.
void MoveDown(std::string& out, size_t from, size_t to, size_t existing, bool at_start, bool returns) {
  const size_t within = std::min(to, std::max(existing, from + 1) - 1) - from;
  if (within > 2) {
    out += "\x1b[" + std::to_string(within) + "B";
    if (!at_start) out += "\r";
    out.append(to - from - within, '\n');
  } else if (to > from) {
    if (!at_start && !returns) out += "\r";
    out.append(to - from, '\n');
  } else if (!at_start) {
    out += "\r";
  }
}

// The display columns of each of `lines`, taken from `shown` for a line
// drawn there before.
std::vector<int> ColumnsOf(const std::vector<std::string>& lines, const std::vector<std::string>& shown,
                           const std::vector<int>& shown_columns) {
  std::vector<int> columns(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool kept = i < shown.size() && shown[i] == lines[i];
    columns[i] = kept ? shown_columns[i] : unicode::LineWidth(lines[i]);
  }
  return columns;
}

}  // namespace

std::string Renderer::Render(std::string_view frame, Size size) {
  if (frame.empty()) return "";
  std::vector<std::string> lines = FrameLines(frame, size);
  const bool resized = in_place_ && (resized_ || size.width != shown_size_.width || size.height != shown_size_.height);
  if (drawn_ && !resized && lines == shown_) return "";
  newest_size_ = size;

  std::vector<int> columns = ColumnsOf(lines, in_place_ ? shown_ : std::vector<std::string>{}, shown_columns_);
  std::string out;
  if (resized) {
    Repaint(out, lines, columns, size);
  } else if (in_place_) {
    Change(out, lines, columns);
  } else {
    DrawAfresh(out, lines, columns);
  }
  shown_ = std::move(lines);
  shown_columns_ = std::move(columns);
  shown_size_ = size;
  in_place_ = true;
  drawn_ = true;
  mid_line_ = false;
  resized_ = false;
  return out;
}

void Renderer::DrawAfresh(std::string& out, const std::vector<std::string>& lines, const std::vector<int>& columns) {
  if (mid_line_) {
    NextRow(out);
  } else {
    out += "\r";
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) NextRow(out);
    out += kClearLine;
    out += lines[i];
  }
  drawing_rows_ = lines.size() + (mid_line_ ? 1 : 0);
  BackToTop(out, lines.size() - 1, columns.back() == 0, lines.size());
}

void Renderer::Change(std::string& out, const std::vector<std::string>& lines, const std::vector<int>& columns) {
  const size_t old_rows = shown_.size();
  size_t row = 0;
  bool at_start = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i < old_rows && shown_[i] == lines[i]) continue;
    MoveDown(out, row, i, old_rows, at_start, line_feed_returns_);
    // What the new line does not cover of the old one must go; a row the
    // frame did not have yet may hold anything.
    if (i >= old_rows || shown_columns_[i] > columns[i]) out += kClearLine;
    out += lines[i];
    row = i;
    at_start = columns[i] == 0;
  }
  if (lines.size() < old_rows) {
    MoveDown(out, row, lines.size(), old_rows, at_start, line_feed_returns_);
    out += kClearBelow;
    row = lines.size();
    at_start = true;
  }
  drawing_rows_ = std::max(old_rows, lines.size());
  // A frame that grew may have scrolled the screen, which moves its top away
  // from the place saved.
  if (lines.size() > old_rows) top_saved_ = false;
  if (top_saved_) {
    out += kRestoreCursor;
  } else {
    BackToTop(out, row, at_start, lines.size());
  }
}

void Renderer::Repaint(std::string& out, const std::vector<std::string>& lines, const std::vector<int>& columns,
                       Size size) {
  // The cursor is at the top, wherever a terminal has put the old frame's
  // rows: each row is erased as it is written and, from the last one on,
  // everything below. An erase to the screen's end at its top-left corner
  // would be taken for a clear of the whole screen (and copied to the
  // history), so it is issued from the second row, or, for a frame of one
  // line, after its text. Past a line as wide as the terminal the cursor
  // stands on its last character, which an erase would take: where the old
  // frame may reach below such a line, the erase comes first, from the
  // second column.
  const size_t old_rows = RowsToBelow();
  out += "\r";
  const bool fills_its_row = lines.size() == 1 && size.width > 0 && columns[0] >= size.width;
  if (fills_its_row && old_rows > 1 && size.width > 1) out += std::string("\x1b[C").append(kClearBelow).append("\r");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) NextRow(out);
    out += i > 0 && i + 1 == lines.size() ? kClearBelow : kClearLine;
    out += lines[i];
  }
  if (lines.size() == 1 && !fills_its_row) out += kClearBelow;
  drawing_rows_ = std::max(old_rows, lines.size());
  BackToTop(out, lines.size() - 1, columns.back() == 0, lines.size());
}

void Renderer::BackToTop(std::string& out, size_t row, bool at_start, size_t rows) {
  Up(out, row);
  if (!at_start) out += "\r";
  // A frame of one row has its way back in a carriage return.
  top_saved_ = rows > 1;
  if (top_saved_) out += kSaveCursor;
}

void Renderer::NextRow(std::string& out) const { out += line_feed_returns_ ? "\n" : "\r\n"; }

void Renderer::MarkResized(Size size) {
  resized_ = true;
  newest_size_ = size;
}

size_t Renderer::RowsToBelow() const {
  // A frame ending in a line break has its last line, empty, as the line
  // below its text, even when a colour's reset sequence stands on that line.
  const size_t lines = shown_columns_.back() == 0 ? shown_.size() - 1 : shown_.size();
  const int width = newest_size_.width;
  if (width <= 0 || shown_size_.width <= 0 || width >= shown_size_.width) return lines;
  size_t rows = 0;
  for (size_t i = 0; i < lines; ++i)
    rows += std::max<size_t>(1, (static_cast<size_t>(shown_columns_[i]) + width - 1) / width);
  return rows;
}

std::string Renderer::Parking() const {
  if (!in_place_) return "";
  // The cursor is at the first column, which line feeds keep; a cursor
  // movement never scrolls, so it cannot take the frame up when a terminal
  // dropped some of its rows.
  const size_t rows = RowsToBelow();
  if (rows <= 2) return std::string(rows, '\n');
  return "\x1b[" + std::to_string(rows - 1) + "B\n";
}

std::string Renderer::ParkingWhileDrawing() const {
  if (drawing_rows_ == 0) return "";
  std::string out(drawing_rows_, '\n');
  out += "\r";
  return out;
}

std::string Renderer::Rewind() {
  std::string out;
  if (in_place_) {
    Up(out, RowsToBelow());
    out += "\r";
    out += kClearBelow;
  }
  Forget();
  return out;
}

std::string Renderer::Leave() {
  std::string out = Parking();
  in_place_ = false;
  return out;
}

void Renderer::Forget() {
  in_place_ = false;
  drawn_ = false;
}

}  // namespace term
