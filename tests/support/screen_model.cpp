/*
 * Models a terminal's screen as rows of cells, with a history of the rows that scrolled off the
 * top. Apply splits the output into control characters, escape sequences and clusters, which
 * LineFeed, Escape and Print carry out on a shared cursor, attributes and rows. A blank cell is
 * one space; an empty string marks the further cells of a wide character, and printing and
 * blanking rely on that. column_ may equal width_, meaning that the last column is filled and the
 * next character will wrap. Resize changes the width first, then the height.
 */
#include "support/screen_model.hpp"

#include <algorithm>
#include <cstdlib>

#include "unicode/line_width.hpp"
#include "unicode/width.hpp"

namespace testing_support {

// Between calls rows_ holds exactly height_ rows, each with width_ cells and as many styles; the
// other methods index them without checks.
ScreenModel::ScreenModel(int width, int height) : width_(width), height_(height) {
  rows_.assign(static_cast<size_t>(height), BlankRow());
}

ScreenModel::RowCells ScreenModel::BlankRow() const {
  return {std::vector<std::string>(static_cast<size_t>(width_), " "),
          std::vector<std::string>(static_cast<size_t>(width_)), false};
}

// Nothing is carried over to the next call, so each call must be given whole sequences and
// clusters. An unfinished control sequence at the end is dropped, and its remainder would then
// print as text.
void ScreenModel::Apply(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      // As terminals do: a control character within a control sequence is
      // carried out at once, and an ESC abandons the sequence.
      std::string sequence = "\x1b[";
      // The scan starts past the [ because that byte would itself count as a final one.
      std::size_t i = at + 2;
      for (; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\x1b') break;
        if (b == '\r' || b == '\n') {
          // The sequence goes on being collected around the control character: in ESC [ 2,
          // carriage return, C the cursor goes to column 0 and then two to the right.
          Apply(std::string_view(&bytes[i], 1));
          continue;
        }
        sequence += b;
        if (b >= 0x40 && b <= 0x7E) {
          Escape(sequence);
          ++i;
          break;
        }
      }
      // i is just past the final byte, or on the ESC that broke the sequence off, which then
      // starts one of its own.
      at = i;
    } else if (c == '\x1b') {
      const std::size_t length = unicode::EscapeLength(bytes.substr(at));
      Escape(bytes.substr(at, length));
      at += length;
    } else if (c == '\r') {
      column_ = 0;
      ++at;
    } else if (c == '\n') {
      LineFeed();
      // This matches a terminal driver that sends a carriage return with each newline; without it
      // the cursor keeps its column.
      if (line_feed_returns_) column_ = 0;
      ++at;
    } else {
      const std::size_t length = unicode::ClusterLength(bytes, at);
      const std::string_view cluster = bytes.substr(at, length);
      Print(cluster, widths_ ? widths_(cluster) : unicode::ClusterWidth(cluster));
      at += length;
    }
  }
}

void ScreenModel::Print(std::string_view cluster, int width) {
  if (width == 0) {
    // Joins the cell before; a control character moves nothing.
    const int previous = std::min(column_, width_) - 1;
    if (previous >= 0 && static_cast<unsigned char>(cluster[0]) >= 0x20) rows_[row_].cells[previous] += cluster;
    return;
  }
  // The wrap waits for the next character: at width 80 a character in column 79 leaves column_ at
  // 80, and only the next one moves to a new row. A wide character at column 79 wraps too, as 79 +
  // 2 > 80, and leaves that cell as it was.
  if (column_ + width > width_) {
    if (autowrap_) {
      // Rewrap joins the next row to this one by this flag, which a plain newline does not set.
      rows_[row_].wrapped = true;
      column_ = 0;
      LineFeed();
    } else {
      // Without autowrap the last column is written over and over.
      column_ = std::max(0, width_ - width);
    }
  }
  std::vector<std::string>& line = rows_[row_].cells;
  // Overwriting half of a wide character blanks its other half.
  if (line[column_].empty() && column_ > 0) line[column_ - 1] = " ";
  // An empty cell just past the new text is the second half of a wide character whose first half
  // is being overwritten.
  const int end = column_ + width;
  if (end < width_ && line[end].empty()) line[end] = " ";
  line[column_] = std::string(cluster);
  rows_[row_].styles[column_] = attributes_;
  for (int k = 1; k < width && column_ + k < width_; ++k) line[column_ + k].clear();
  // With autowrap the column may become width_, the pending wrap; without it the cursor stays on
  // the last column.
  column_ = autowrap_ ? end : std::min(end, width_ - 1);
}

void ScreenModel::LineFeed() {
  if (row_ + 1 < height_) {
    ++row_;
    return;
  }
  // The row keeps its wrapped flag in the history, so a line that is partly scrolled off can still
  // be joined. The cursor stays on the bottom row.
  history_.push_back(std::move(rows_.front()));
  rows_.erase(rows_.begin());
  rows_.push_back(BlankRow());
}

void ScreenModel::Escape(std::string_view sequence) {
  if (sequence == "\x1b\x37") {  // ESC 7
    saved_row_ = row_;
    saved_column_ = column_;
    return;
  }
  if (sequence == "\x1b\x38") {  // ESC 8
    row_ = std::min(saved_row_, height_ - 1);
    // width_ itself is allowed, so a wrap pending at ESC 7 is pending again after ESC 8.
    column_ = std::min(saved_column_, width_);
    return;
  }
  // Other escape sequences change nothing. Three bytes are the least that ESC, [ and a final byte
  // take, which keeps the length below from going negative.
  if (sequence.size() < 3 || sequence[1] != '[') return;
  const char final = sequence.back();
  const std::string_view params = sequence.substr(2, sequence.size() - 3);
  if (final == 'm') {
    if (params.empty() || params == "0") {
      attributes_.clear();
    } else {
      // Attributes are kept as the text of the sequences since the last reset, not interpreted:
      // bold then red differs from red then bold, even if both look the same.
      attributes_ += sequence;
    }
    return;
  }
  if (params == "?25h" || params == "?25l") {
    cursor_shown_ = final == 'h';
    return;
  }
  if (params == "?7h" || params == "?7l") {
    autowrap_ = final == 'h';
    return;
  }
  // A missing or zero count means 1, and atoi stops at a semicolon, so 2;5 counts as 2.
  const int n = params.empty() ? 1 : std::max(1, std::atoi(std::string(params).c_str()));
  // A pending wrap counts as standing on the last column: at width 80, one step left from column_
  // 80 gives 78.
  const int column = std::min(column_, width_ - 1);
  switch (final) {
    case 'A':
      row_ = std::max(0, row_ - n);
      column_ = column;
      break;
    case 'B':
      row_ = std::min(height_ - 1, row_ + n);
      column_ = column;
      break;
    case 'C': column_ = std::min(width_ - 1, column + n); break;
    case 'D': column_ = std::max(0, column - n); break;
    case 'K':
      if (params.empty() || params == "0") Blank(row_, column, width_);
      break;
    case 'J':
      if (params.empty() || params == "0") {
        Blank(row_, column, width_);
        for (int row = row_ + 1; row < height_; ++row) Blank(row, 0, width_);
      }
      break;
    default: break;  // colours and the rest change no cell
  }
}

void ScreenModel::Blank(int row, int from, int to) {
  RowCells& cells = rows_[row];
  // A wide character cut in two by the blanking goes whole.
  if (from > 0 && from < width_ && cells.cells[from].empty()) --from;
  for (int i = from; i < to; ++i) {
    cells.cells[i] = " ";
    cells.styles[i].clear();
  }
  // With its end blanked, the row no longer runs on into the next, so a later rewrap must not join
  // them.
  if (to == width_) cells.wrapped = false;
}

void ScreenModel::Resize(int width, int height, Habits habits) {
  // Rewrap goes first because it still needs the old height, and it sets the width that the blank
  // rows added by FitHeight take. Both sizes must be at least 1, as the rewrap divides by the
  // width.
  if (width != width_) Rewrap(width, habits.reflow);
  FitHeight(height, habits);
  // The saved place is a place on the screen, which a resize keeps as far
  // as the screen reaches.
  saved_row_ = std::min(saved_row_, height_ - 1);
  saved_column_ = std::min(saved_column_, width_ - 1);
}

// Joins rows into lines, cuts the lines to the new width, then brings the screen back to the old
// height. For example, 12 characters on a screen 10 wide fill two rows; at width 5 they take (12 +
// 4) / 5 = 3. A cursor just after them, on the second row at column 2, has offset 10 + 2 = 12 and
// lands on the third row at column 2.
void ScreenModel::Rewrap(int width, Reflow reflow) {
  // The history and the screen as lines of cells; where the cursor is in
  // them, and where the screen starts.
  struct Line {
    RowCells cells;
    bool on_screen;
  };
  std::vector<Line> lines;
  size_t cursor_line = 0;
  size_t cursor_offset = 0;
  const size_t history = history_.size();
  for (size_t row = 0; row < history + rows_.size(); ++row) {
    const RowCells& cells = row < history ? history_[row] : rows_[row - history];
    // The row before the first screen row is the newest one of the history, so a line can be
    // joined across that border.
    const RowCells* above = row == 0 ? nullptr : row - 1 < history ? &history_[row - 1] : &rows_[row - 1 - history];
    const bool continues = reflow == Reflow::kRewrap && above != nullptr && above->wrapped;
    // Unless rows are rewrapped, each one is a line of its own. A line belongs to where its first
    // row was, apart from the cursor's line.
    if (!continues) lines.push_back({{}, row >= history});
    RowCells& line = lines.back().cells;
    if (row == history + static_cast<size_t>(row_)) {
      // A line the cursor is on stays on the screen, even one that a rewrap
      // began in the history.
      lines.back().on_screen = true;
      cursor_line = lines.size() - 1;
      cursor_offset = line.cells.size() + static_cast<size_t>(column_);
    }
    line.cells.insert(line.cells.end(), cells.cells.begin(), cells.cells.end());
    line.styles.insert(line.styles.end(), cells.styles.begin(), cells.styles.end());
  }
  std::vector<RowCells> new_history, new_rows;
  int cursor_row = 0;
  int cursor_column = 0;
  const size_t w = static_cast<size_t>(width);
  for (size_t i = 0; i < lines.size(); ++i) {
    const RowCells& line = lines[i].cells;
    std::vector<RowCells>& into = lines[i].on_screen ? new_rows : new_history;
    // Blanks at a line's end are not text, unless the cursor stands past them.
    size_t length = line.cells.size();
    while (length > 0 && line.cells[length - 1] == " " && line.styles[length - 1].empty()) --length;
    if (i == cursor_line) length = std::max(length, std::min(cursor_offset, line.cells.size()));
    if (reflow == Reflow::kCut) length = std::min(length, w);
    // The division rounds up, and an empty line still takes one row.
    const size_t rows = std::max<size_t>(1, (length + w - 1) / w);
    for (size_t r = 0; r < rows; ++r) {
      RowCells row{std::vector<std::string>(w, " "), std::vector<std::string>(w), r + 1 < rows};
      for (size_t c = 0; c < w && r * w + c < length; ++c) {
        row.cells[c] = line.cells[r * w + c];
        row.styles[c] = line.styles[r * w + c];
      }
      into.push_back(std::move(row));
    }
    if (i == cursor_line) {
      const size_t offset = reflow == Reflow::kCut ? std::min(cursor_offset, w - 1) : cursor_offset;
      // A cursor right after a line that fills its rows stays on the last of them: offset 15 at
      // width 5 with three rows gives row 2, column 5, a pending wrap.
      const size_t r = std::min(rows - 1, offset / w);
      // The cursor's line always goes to new_rows and its rows were just added, so size minus rows
      // is the index of its first.
      cursor_row = static_cast<int>(new_rows.size() - rows + r);
      cursor_column = static_cast<int>(offset - r * w);
    }
  }
  // The width must change before BlankRow is called below, which makes rows of width_ cells.
  width_ = width;
  history_ = std::move(new_history);
  rows_ = std::move(new_rows);
  row_ = cursor_row;
  column_ = std::min(cursor_column, width);
  // More rows than the screen has: blank ones below the cursor go, then rows
  // at the top go to the history, the cursor's own too if need be (it then
  // stays at the top-left corner), as tmux and kitty do.
  auto blank = [](const RowCells& row) {
    return std::all_of(row.cells.begin(), row.cells.end(), [](const std::string& c) { return c == " "; });
  };
  while (static_cast<int>(rows_.size()) > height_ && static_cast<int>(rows_.size()) - 1 > row_ && blank(rows_.back())) {
    rows_.pop_back();
  }
  while (static_cast<int>(rows_.size()) > height_) {
    history_.push_back(std::move(rows_.front()));
    rows_.erase(rows_.begin());
    if (--row_ < 0) row_ = column_ = 0;
  }
  while (static_cast<int>(rows_.size()) < height_) rows_.push_back(BlankRow());
}

void ScreenModel::FitHeight(int height, Habits habits) {
  auto blank = [](const RowCells& row) {
    return std::all_of(row.cells.begin(), row.cells.end(), [](const std::string& c) { return c == " "; });
  };
  auto drop_below = [&](bool only_blank) {
    while (static_cast<int>(rows_.size()) > height && static_cast<int>(rows_.size()) - 1 > row_ &&
           (!only_blank || blank(rows_.back()))) {
      rows_.pop_back();
    }
  };
  auto push_top = [&] {
    while (static_cast<int>(rows_.size()) > height && row_ > 0) {
      history_.push_back(std::move(rows_.front()));
      rows_.erase(rows_.begin());
      --row_;
    }
  };
  // Blank rows below the cursor go first, then rows at the top move to the history. From 24 rows
  // to 10 with the cursor on row 20 and blanks below, three rows are dropped and 11 pushed, which
  // leaves the cursor on row 9.
  if (height < height_) {
    if (habits.drops_below_cursor) {
      drop_below(false);
    } else {
      drop_below(true);
    }
    push_top();
    // Pushing stops when the cursor reaches the top row, so what is still too much goes from below
    // it, text or not.
    drop_below(false);
  } else if (height > height_ && habits.pulls_back) {
    // The newest history rows return first, and the cursor moves down with its text. Blank rows
    // fill whatever the history cannot.
    while (static_cast<int>(rows_.size()) < height && !history_.empty()) {
      rows_.insert(rows_.begin(), std::move(history_.back()));
      history_.pop_back();
      ++row_;
    }
  }
  height_ = height;
  while (static_cast<int>(rows_.size()) < height_) rows_.push_back(BlankRow());
}

std::string ScreenModel::TextOf(const RowCells& row) {
  std::string text;
  for (const std::string& cell : row.cells) text += cell;
  // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenModel::Row(int row) const { return TextOf(rows_[row]); }

std::vector<std::string> ScreenModel::Rows() const {
  std::vector<std::string> rows;
  for (const RowCells& row : rows_) rows.push_back(TextOf(row));
  return rows;
}

// Oldest row first. A wrapped line still counts as several rows here.
std::vector<std::string> ScreenModel::AllRows() const {
  std::vector<std::string> rows;
  for (const RowCells& row : history_) rows.push_back(TextOf(row));
  for (const RowCells& row : rows_) rows.push_back(TextOf(row));
  return rows;
}

}  // namespace testing_support
