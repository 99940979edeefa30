#pragma once
// In-place drawing of frames in the terminal's normal screen area.
//
// The renderer only computes bytes; the caller writes them. It knows the row
// of the frame where it left the cursor, so the next frame moves from there to
// each line that changed, rewrites only those, erases only where the old line
// was wider and clears what the new frame no longer covers. The cursor is
// taken below the frame only when something else is about to be written.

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

  // The bytes that leave the cursor at the first column of the line below the
  // frame. The frame then stays where it is: a later frame that differs from
  // it is drawn afresh at the cursor, below whatever was written meanwhile.
  std::string Leave();

  // The bytes Leave() would give now, without leaving: what a signal handler
  // must write before the process gives the terminal up. Empty when no frame
  // is in place.
  std::string Parking() const;

  // Whether a frame is in place: the cursor is within it or at its end.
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

  // Appends the bytes that take the cursor to the start of `row`.
  void MoveTo(std::string& out, size_t row);

  // Rows the frame in place takes at `width` on a terminal that rewraps, and
  // the rows of it above the cursor's.
  size_t RowsAfterNarrowing(int width) const;
  size_t RowsAboveCursor(int width) const;
  size_t RowsOf(size_t line, int width) const;  // of the line shown at `line`

  // The frame last drawn; while in place, the cursor rests at the end of the
  // line `cursor_row_` (or at the start of the row below the frame, when a
  // frame got shorter).
  std::vector<std::string> shown_;
  std::vector<int> shown_columns_;  // the display columns of each
  size_t cursor_row_ = 0;
  int shown_width_ = 0;  // the terminal width it was drawn for
  bool in_place_ = false;
  bool drawn_ = false;
  bool mid_line_ = false;
};

// Splits `frame` at "\n" into the lines as drawn: each cut to `size.width`
// display columns (escape sequences take none and are all kept), and only the
// last `size.height` lines when there are more. A zero size limits nothing.
std::vector<std::string> FrameLines(std::string_view frame, Size size);

// `line` cut to `width` display columns.
std::string CutToWidth(std::string_view line, int width);

// The display columns `line` takes on the terminal; its escape sequences
// (colours) take none.
int LineWidth(std::string_view line);

}  // namespace term
