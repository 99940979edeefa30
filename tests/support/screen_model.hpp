#pragma once
// A small terminal for tests: a grid of cells that applies the bytes a
// renderer writes, so that tests check what the screen shows rather than the
// bytes that got it there.
//
// It knows printable text (widths from the unicode module, a wide character
// taking its cell and a blank continuation, autowrap at the right edge unless
// ESC[?7l turned it off), CR, LF (down one row, scrolling at the bottom into a
// history of its own; no carriage return, as with output processing off,
// unless told otherwise), ESC[nA/B/C/D, ESC[K and ESC[J (to the end only),
// ESC 7 and ESC 8 (cursor save and restore), and cursor show/hide. SGR
// sequences are not interpreted, only kept: each cell holds those in force
// (since the last reset) when it was written. Other escape sequences are
// ignored. A resize works as terminals do it, by the habits of the terminal
// it plays (see Habits).

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ScreenModel {
 public:
  ScreenModel(int width, int height);

  void Apply(std::string_view bytes);

  // How many columns the terminal draws a cluster in; null (the default):
  // as the unicode module measures it.
  using Widths = int (*)(std::string_view cluster);
  void SetWidths(Widths widths) { widths_ = widths; }

  // Output processing sends each LF as CR LF.
  void SetLineFeedReturns(bool returns) { line_feed_returns_ = returns; }

  // What a terminal does to its lines when its window changes size.
  enum class Reflow {
    kRewrap,  // lines are rewrapped to the new width, the history's too
    kCut,     // a line keeps its one row, cut at the new width
  };
  struct Habits {
    Reflow reflow;
    // A height shrink drops the rows below the cursor before rows at the top
    // go to the history. Otherwise blank rows below it go first, then rows at
    // the top as long as the cursor stays on the screen, then the rest below.
    bool drops_below_cursor;
    // A height grow pulls rows back from the history onto the top.
    bool pulls_back;
  };
  // The three habits seen: xterm (st and rxvt-unicode alike), tmux (and GNU
  // screen), and kitty (alacritty and the VTE-based terminals alike).
  static constexpr Habits kXterm{Reflow::kCut, true, true};
  static constexpr Habits kTmux{Reflow::kRewrap, true, true};
  static constexpr Habits kKitty{Reflow::kRewrap, false, false};

  // The width changes first, then the height. A rewrap that makes more rows
  // than fit takes blank rows below the cursor first, then rows at the top
  // into the history, even the cursor's (it then stays at the top-left
  // corner), as tmux and kitty do.
  void Resize(int width, int height, Habits habits);

  // Each row's text with its trailing blanks cut.
  std::vector<std::string> Rows() const;
  std::string Row(int row) const;
  // The SGR sequences in force when the cell was written ("" for none), and
  // those in force now.
  const std::string& Style(int row, int column) const { return rows_[row].styles[column]; }
  const std::string& attributes() const { return attributes_; }

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_shown() const { return cursor_shown_; }
  // How many rows are in the history, above the screen's top: the rows that
  // scrolled off, less those pulled back.
  int scrolled() const { return static_cast<int>(history_.size()); }
  // The history's rows and then the screen's, each as Row() gives it: all a
  // person can scroll back to.
  std::vector<std::string> AllRows() const;

 private:
  void Print(std::string_view cluster, int width);
  void LineFeed();
  void Escape(std::string_view sequence);
  void Blank(int row, int from, int to);

  // One row of cells: a cell holds its cluster; a blank is " ", and the
  // second cell of a wide character is empty.
  struct RowCells {
    std::vector<std::string> cells, styles;
    bool wrapped = false;  // the row's text goes on in the next row
  };
  static std::string TextOf(const RowCells& row);
  RowCells BlankRow() const;
  // The rows after a width change: lines rewrapped or cut at `width`, with
  // the cursor found again in them.
  void Rewrap(int width, Reflow reflow);
  void FitHeight(int height, Habits habits);

  int width_;
  int height_;
  std::vector<RowCells> rows_;
  std::vector<RowCells> history_;
  bool autowrap_ = true;
  Widths widths_ = nullptr;
  std::string attributes_;
  bool line_feed_returns_ = false;
  int row_ = 0;
  int column_ = 0;  // width_ means "at the right edge": the next character wraps
  bool cursor_shown_ = true;
  int saved_row_ = 0;  // by ESC 7, for ESC 8
  int saved_column_ = 0;
};

}  // namespace testing_support
