#pragma once
// A small terminal for tests: a grid of cells that applies the bytes a
// renderer writes, so that tests check what the screen shows rather than the
// bytes that got it there.
//
// It knows printable text (widths from the unicode module, a wide character
// taking its cell and a blank continuation, autowrap at the right edge), CR,
// LF (down one row, scrolling at the bottom; no carriage return, as with
// output processing off, unless told otherwise), ESC[nA/B/C/D, ESC[K and
// ESC[J (to the end only), ESC 7 and ESC 8 (cursor save and restore), and
// cursor show/hide. SGR sequences are not interpreted, only kept: each cell
// holds those in force (since the last reset) when it was written. Other
// escape sequences are ignored. A resize works as terminals do it: rows
// below the cursor go first, then rows at the top scroll off, and lines are
// either rewrapped to the new width or cut at it.

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ScreenModel {
 public:
  ScreenModel(int width, int height);

  void Apply(std::string_view bytes);

  // Output processing sends each LF as CR LF.
  void SetLineFeedReturns(bool returns) { line_feed_returns_ = returns; }

  enum class Reflow { kRewrap, kCut };
  void Resize(int width, int height, Reflow reflow);

  // Each row's text with its trailing blanks cut.
  std::vector<std::string> Rows() const;
  std::string Row(int row) const;
  // The SGR sequences in force when the cell was written ("" for none), and
  // those in force now.
  const std::string& Style(int row, int column) const { return styles_[row][column]; }
  const std::string& attributes() const { return attributes_; }

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_shown() const { return cursor_shown_; }
  // How many rows have scrolled off the top so far.
  int scrolled() const { return scrolled_; }

 private:
  void Print(std::string_view cluster, int width);
  void LineFeed();
  void Escape(std::string_view sequence);
  void Blank(int row, int from, int to);

  int width_;
  int height_;
  // A cell holds its cluster; a blank is " ", and the second cell of a wide
  // character is empty.
  std::vector<std::vector<std::string>> cells_;
  std::vector<std::vector<std::string>> styles_;
  std::vector<bool> wrapped_;  // the row's text goes on in the next row
  std::string attributes_;
  bool line_feed_returns_ = false;
  int row_ = 0;
  int column_ = 0;  // width_ means "at the right edge": the next character wraps
  bool cursor_shown_ = true;
  int scrolled_ = 0;
  int saved_row_ = 0;  // by ESC 7, for ESC 8
  int saved_column_ = 0;
};

}  // namespace testing_support
