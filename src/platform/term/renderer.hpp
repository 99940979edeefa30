#pragma once
// In-place drawing of frames in the terminal's normal screen area.
//
// The renderer only computes bytes; the caller writes them. After every draw
// the cursor rests on the frame's last row (at its start or after its text),
// so that a terminal which keeps the cursor's row when it gets shorter keeps
// the whole frame. The next frame moves from there to each line that changed,
// rewrites only those, erases only where the old line was wider and clears
// what the new frame no longer covers. Every line is written so that it starts
// and ends with the default attributes, so skipping an unchanged line never
// leaves a colour on. After a resize the whole frame is drawn again over the
// rows the old one now takes.

#include <string>
#include <string_view>
#include <vector>

#include "term/tty.hpp"

namespace term {

class Renderer {
 public:
  // The bytes that put `frame` on the terminal in place of the frame drawn
  // before; empty when `frame` is empty or looks the same as the frame last
  // drawn. Lines are cut at the terminal's width, and a frame taller than the
  // terminal keeps its last rows.
  std::string Render(std::string_view frame, Size size);

  // The terminal turns a line feed into CR LF (output processing with NL to
  // CR-NL): a line feed alone then starts the next row.
  void SetLineFeedReturns(bool returns) { line_feed_returns_ = returns; }

  // The terminal was resized, perhaps more than once and back to the size
  // drawn for: the next Render draws the whole frame again even when it is
  // equal.
  void MarkResized() { resized_ = true; }

  // The bytes that leave the cursor at the first column of the line below the
  // frame. The frame then stays where it is: a later frame that differs from
  // it is drawn afresh at the cursor, below whatever was written meanwhile.
  std::string Leave();

  // The bytes Leave() would give now, without leaving: what a signal handler
  // must write before the process gives the terminal up. Empty when no frame
  // is in place.
  std::string Parking() const;

  // The bytes that take the cursor below everything the last Render's bytes
  // may have put on the terminal, from wherever their write may have stopped:
  // a line feed per row they may reach, then a carriage return. What a signal
  // handler must write while those bytes are being written. Empty when they
  // drew nothing.
  std::string ParkingWhileDrawing() const;

  // Whether a frame is in place: the cursor is at its end.
  bool InPlace() const { return in_place_; }

  // The bytes that take the cursor from below the frame in place (where
  // Leave() and Parking() put it) back to the frame's first line and clear the
  // screen from there, so that the next Render draws the frame over itself
  // rather than a copy below it. Empty when no frame is in place; the
  // terminal's content is forgotten either way.
  std::string Rewind();

  // Something ending mid-line was written after Leave(): a fresh frame starts
  // on the next line instead.
  void MarkMidLine() { mid_line_ = true; }

  // The terminal's content can no longer be trusted (the process was stopped
  // and continued): the next Render draws afresh even an equal frame.
  void Forget();

 private:
  // The row Parking() takes the cursor to: below the frame's text.
  size_t ParkingRow() const;

  // Appends a move to the start of the next row, which exists.
  void NextRow(std::string& out) const;

  // The whole of `lines` over the frame in place, after a resize.
  void Repaint(std::string& out, const std::vector<std::string>& lines, Size size);

  // Rows the frame in place takes at `width` on a terminal that rewraps, and
  // the rows of it above the cursor's.
  size_t RowsAboveCursor(int width) const;
  size_t RowsOf(size_t line, int width) const;  // of the line shown at `line`

  // The frame last drawn; while in place, the cursor rests on its last row,
  // at the row's start or after its text (`at_line_start_`). While a Render
  // moves, `cursor_row_` is the row of the frame the cursor is on.
  std::vector<std::string> shown_;
  std::vector<int> shown_columns_;  // the display columns of each
  size_t cursor_row_ = 0;
  bool at_line_start_ = false;
  bool cursor_saved_ = false;  // at the last row's start, by ESC 7
  Size shown_size_;            // the terminal size it was drawn for
  size_t drawing_rows_ = 0;    // rows the last Render's bytes may reach, from the first they touch
  bool in_place_ = false;
  bool drawn_ = false;
  bool mid_line_ = false;
  bool resized_ = false;
  bool line_feed_returns_ = false;
};

// Splits `frame` at "\n" into the lines as drawn: each cut to `size.width`
// display columns (escape sequences take none and are all kept), and only the
// last `size.height` lines when there are more. A zero size limits nothing.
// Each line starts with the attributes that the lines above it left on (SGR
// sequences since the last reset) and ends with a reset when any is on at its
// end, so that it can be drawn alone.
std::vector<std::string> FrameLines(std::string_view frame, Size size);

// `line` cut to `width` display columns.
std::string CutToWidth(std::string_view line, int width);

// The display columns `line` takes on the terminal; its escape sequences
// (colours) take none.
int LineWidth(std::string_view line);

}  // namespace term
