#pragma once
// In-place drawing of frames in the terminal's normal screen area.
//
// Where the frame stands. A frame takes one row per line: every line is cut
// at the terminal's width and autowrap is off while a run owns the terminal
// (kTakeTerminal), so no line wraps, whatever width a terminal gives a
// character. Between draws the cursor rests at the first column of the
// frame's first row. Both kinds of terminal leave it there at a resize: one
// that rewraps lines keeps a line's start at a line's start, one that cuts
// them keeps the row, and a height change drops or keeps rows below the
// cursor or pulls rows back above it, but never moves the frame's top
// behind the cursor. So every draw starts from the top and ends there:
//   - afresh: at the cursor, each row erased as it is written;
//   - in place: down to each line that changed, rewritten, erased only
//     where the old one was wider, and the rows a shorter frame leaves
//     cleared;
//   - after a resize: the whole frame again from the top, everything below
//     it erased, as the old frame may take any number of rows by now.
// Below the frame is where the cursor goes when the run ends, something is
// written below it, or a signal ends the process (Parking).
//
// The renderer only computes bytes; the caller writes them.

#include <string>
#include <string_view>
#include <vector>

#include "term/frame_lines.hpp"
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

  // The terminal was resized to `size`, perhaps more than once and back to
  // the size drawn for: the next Render draws the whole frame again even when
  // it is equal.
  void MarkResized(Size size);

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

  // Whether a frame is in place: the cursor rests at its top.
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
  // The three ways of drawing `lines`, from the cursor (afresh) or from the
  // frame's top (the others); each ends at the top.
  void DrawAfresh(std::string& out, const std::vector<std::string>& lines, const std::vector<int>& columns);
  void Change(std::string& out, const std::vector<std::string>& lines, const std::vector<int>& columns);
  void Repaint(std::string& out, const std::vector<std::string>& lines, const std::vector<int>& columns, Size size);

  // From the frame's row `row` to the top; `at_start`: the cursor is at that
  // row's start already. The top of a frame of `rows` rows is saved there
  // with ESC 7 for Change's way back, which holds while the frame's rows stay
  // where they are.
  void BackToTop(std::string& out, size_t row, bool at_start, size_t rows);
  // Appends a move to the start of the next row, which exists.
  void NextRow(std::string& out) const;

  // Rows the frame in place takes from its top to the row below its text,
  // at the newest size: after a resize not yet drawn for, as many as a
  // terminal that rewraps may have made of it.
  size_t RowsToBelow() const;

  std::vector<std::string> shown_;  // the frame last drawn
  std::vector<int> shown_columns_;  // the display columns of each line
  Size shown_size_;                 // the terminal size it was drawn for
  Size newest_size_;                // the size a resize reported since
  size_t drawing_rows_ = 0;         // rows the last Render's bytes may reach
  bool in_place_ = false;
  bool top_saved_ = false;  // ESC 8 takes the cursor to the top
  bool drawn_ = false;
  bool mid_line_ = false;
  bool resized_ = false;
  bool line_feed_returns_ = false;
};

}  // namespace term
