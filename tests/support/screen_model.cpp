/*
 * Plays terminal bytes onto a grid of cells. Apply splits the input into escape sequences,
 * carriage returns, line feeds and text clusters, and passes them to Escape, LineFeed and Print,
 * which move row_ and column_ and change the grid. cells_, styles_ and wrapped_ run in parallel by
 * row, so code that scrolls or resizes must change all three together. Print marks a row in
 * wrapped_ when text runs over its edge, and Resize uses the mark to join rows into lines again.
 * Nothing of an unfinished sequence is kept between calls of Apply, so a sequence has to arrive
 * whole.
 */
#include "support/screen_model.hpp"

#include <algorithm>
#include <cstdlib>

#include "unicode/width.hpp"

namespace testing_support {
namespace {

// Length of the escape sequence at the start of `s`, which begins with ESC.
std::size_t EscapeLength(std::string_view s) {
  if (s.size() < 2) return s.size();
  if (s[1] == '[') {
    for (std::size_t i = 2; i < s.size(); ++i) {
      // Parameter bytes lie below 0x40, so the first byte from 0x40 to 0x7E ends the sequence.
      if (s[i] >= 0x40 && s[i] <= 0x7E) return i + 1;
    }
    return s.size();
  }
  if (s[1] == ']') {
    for (std::size_t i = 2; i < s.size(); ++i) {
      // This kind ends at BEL or at ESC and a backslash: ESC ]0;hi BEL has its BEL at index 6 and
      // so length 7. Without an end it takes the rest of the input.
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return s.size();
  }
  return 2;
}

}  // namespace

ScreenModel::ScreenModel(int width, int height)
    : width_(width),
      height_(height),
      cells_(height, std::vector<std::string>(width, " ")),
      styles_(height, std::vector<std::string>(width)),
      wrapped_(height, false) {}

void ScreenModel::Apply(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      // As terminals do: a control character within a control sequence is
      // carried out at once, and an ESC abandons the sequence.
      std::string sequence = "\x1b[";
      // The sequence is collected without the control characters inside it. For ESC[3, CR, C the
      // CR first sets the column to 0, then ESC[3C moves it to 3.
      std::size_t i = at + 2;
      for (; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\x1b') break;
        if (b == '\r' || b == '\n') {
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
      // i is now past the final byte, at the ESC that broke the sequence off, or at the end of the
      // input, so the outer loop resumes there.
      at = i;
    } else if (c == '\x1b') {
      const std::size_t length = EscapeLength(bytes.substr(at));
      Escape(bytes.substr(at, length));
      at += length;
    } else if (c == '\r') {
      column_ = 0;
      ++at;
    } else if (c == '\n') {
      LineFeed();
      if (line_feed_returns_) column_ = 0;
      ++at;
    } else {
      const std::size_t length = unicode::ClusterLength(bytes, at);
      const std::string_view cluster = bytes.substr(at, length);
      Print(cluster, unicode::ClusterWidth(cluster));
      at += length;
    }
  }
}

void ScreenModel::Print(std::string_view cluster, int width) {
  if (width == 0) {
    // Joins the cell before; a control character moves nothing.
    const int previous = std::min(column_, width_) - 1;
    if (previous >= 0 && static_cast<unsigned char>(cluster[0]) >= 0x20) cells_[row_][previous] += cluster;
    return;
  }
  // Filling the last cell leaves column_ at width_, and the wrap waits for the next character. A
  // wide character wraps one cell sooner: at width 80 and column 79, 79 + 2 exceeds 80.
  if (column_ + width > width_) {
    // The mark is set before LineFeed, which at the bottom shifts the rows up and would leave row_
    // naming the new, empty row.
    wrapped_[row_] = true;
    column_ = 0;
    LineFeed();
  }
  std::vector<std::string>& line = cells_[row_];
  // Overwriting half of a wide character blanks its other half.
  if (line[column_].empty() && column_ > 0) line[column_ - 1] = " ";
  const int end = column_ + width;
  // If the cell after the new text is a continuation, its first half has just been overwritten.
  // With a wide character in cells 4 and 5, a narrow one written at 4 turns cell 5 into a blank.
  if (end < width_ && line[end].empty()) line[end] = " ";
  line[column_] = std::string(cluster);
  styles_[row_][column_] = attributes_;
  if (width == 2) line[column_ + 1].clear();
  column_ = end;
}

void ScreenModel::LineFeed() {
  if (row_ + 1 < height_) {
    ++row_;
    return;
  }
  // At the bottom the cursor keeps its row, and the top row leaves all three containers while an
  // empty one joins at the end.
  cells_.erase(cells_.begin());
  cells_.emplace_back(width_, " ");
  styles_.erase(styles_.begin());
  styles_.emplace_back(width_);
  wrapped_.erase(wrapped_.begin());
  wrapped_.push_back(false);
  ++scrolled_;
}

void ScreenModel::Escape(std::string_view sequence) {
  if (sequence == "\x1b\x37") {  // ESC 7
    saved_row_ = row_;
    saved_column_ = column_;
    return;
  }
  if (sequence == "\x1b\x38") {  // ESC 8
    row_ = saved_row_;
    column_ = saved_column_;
    return;
  }
  if (sequence.size() < 3 || sequence[1] != '[') return;
  const char final = sequence.back();
  const std::string_view params = sequence.substr(2, sequence.size() - 3);
  if (final == 'm') {
    if (params.empty() || params == "0") {
      attributes_.clear();
    } else {
      // Sequences add up until a plain reset, so ESC[1m followed by ESC[31m leaves both in the
      // style of later cells.
      attributes_ += sequence;
    }
    return;
  }
  if (params == "?25h" || params == "?25l") {
    cursor_shown_ = final == 'h';
    return;
  }
  // A missing or zero count means 1, so ESC[A and ESC[0A both move up one row.
  const int n = params.empty() ? 1 : std::max(1, std::atoi(std::string(params).c_str()));
  // A cursor waiting to wrap counts as being on the last cell: at width 80, ESC[D from column 80
  // goes to 78.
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
  // A wide character cut in two by the blanking goes whole.
  if (from > 0 && from < width_ && cells_[row][from].empty()) --from;
  for (int i = from; i < to; ++i) {
    cells_[row][i] = " ";
    styles_[row][i].clear();
  }
  // Once its right end is blank the row no longer runs on into the next, and a later rewrap must
  // not join them.
  if (to == width_) wrapped_[row] = false;
}

// Works in three passes: join the rows into lines, lay those lines out at the new width, then drop
// or add rows to reach the new height. The members keep their old values until the end because the
// first pass reads them.
void ScreenModel::Resize(int width, int height, Reflow reflow) {
  // The screen as lines of cells, with where the cursor is in them.
  struct Line {
    std::vector<std::string> cells, styles;
  };
  std::vector<Line> lines;
  size_t cursor_line = 0;
  size_t cursor_offset = 0;
  for (int row = 0; row < height_; ++row) {
    // With kCut no row continues another, so each row becomes a line of its own.
    const bool continues = reflow == Reflow::kRewrap && row > 0 && wrapped_[row - 1];
    if (!continues) lines.emplace_back();
    Line& line = lines.back();
    if (row == row_) {
      cursor_line = lines.size() - 1;
      // The cursor is held as an offset into its line. Column 5 of the second row at width 80 is
      // offset 85, which at width 40 becomes row 2 of the line, column 5.
      cursor_offset = line.cells.size() + static_cast<size_t>(column_);
    }
    line.cells.insert(line.cells.end(), cells_[row].begin(), cells_[row].end());
    line.styles.insert(line.styles.end(), styles_[row].begin(), styles_[row].end());
  }
  std::vector<std::vector<std::string>> cells, styles;
  std::vector<bool> wrapped;
  int cursor_row = 0;
  int cursor_column = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A trailing blank that carries a style counts as text and is kept.
    Line& line = lines[i];
    // Blanks at a line's end are not text, unless the cursor stands past them.
    size_t length = line.cells.size();
    while (length > 0 && line.cells[length - 1] == " " && line.styles[length - 1].empty()) --length;
    if (i == cursor_line) length = std::max(length, std::min(cursor_offset, line.cells.size()));
    if (reflow == Reflow::kCut) length = std::min(length, static_cast<size_t>(width));
    // Rounds up, so 85 cells at width 40 need 3 rows, and an empty line still takes one. The width
    // must be above zero for the division.
    const size_t rows = std::max<size_t>(1, (length + width - 1) / width);
    for (size_t r = 0; r < rows; ++r) {
      cells.emplace_back(width, " ");
      styles.emplace_back(width);
      wrapped.push_back(r + 1 < rows);
      for (size_t c = 0; c < static_cast<size_t>(width) && r * width + c < length; ++c) {
        cells.back()[c] = line.cells[r * width + c];
        styles.back()[c] = line.styles[r * width + c];
      }
    }
    if (i == cursor_line) {
      const size_t offset = reflow == Reflow::kCut ? std::min<size_t>(cursor_offset, width - 1) : cursor_offset;
      // A cursor just past a full last row stays on that row: offset 80 at width 40 with 2 rows
      // gives row 1 and column 40, the state of waiting to wrap.
      const size_t r = std::min(rows - 1, offset / width);
      cursor_row = static_cast<int>(cells.size() - rows + r);
      cursor_column = static_cast<int>(offset - r * width);
    }
  }
  // Shorter: the rows below the cursor go first, then rows at the top.
  while (static_cast<int>(cells.size()) > height && static_cast<int>(cells.size()) - 1 > cursor_row) {
    cells.pop_back();
    styles.pop_back();
    wrapped.pop_back();
  }
  // The cursor is on the last remaining row by now, so it cannot be dropped. Going from 24 rows to
  // 10 with the cursor at row 15, 8 rows go from the bottom and 6 from the top, which puts the
  // cursor at row 9.
  while (static_cast<int>(cells.size()) > height) {
    cells.erase(cells.begin());
    styles.erase(styles.begin());
    wrapped.erase(wrapped.begin());
    --cursor_row;
    ++scrolled_;
  }
  while (static_cast<int>(cells.size()) < height) {
    cells.emplace_back(width, " ");
    styles.emplace_back(width);
    wrapped.push_back(false);
  }
  width_ = width;
  height_ = height;
  cells_ = std::move(cells);
  styles_ = std::move(styles);
  wrapped_ = std::move(wrapped);
  row_ = cursor_row;
  column_ = std::min(cursor_column, width);
}

std::string ScreenModel::Row(int row) const {
  std::string text;
  for (const std::string& cell : cells_[row]) text += cell;
  // For a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ScreenModel::Rows() const {
  std::vector<std::string> rows;
  for (int row = 0; row < height_; ++row) rows.push_back(Row(row));
  return rows;
}

}  // namespace testing_support
