#pragma once
// In-place drawing of frames in the terminal's normal screen area.
//
// The renderer only computes bytes; the caller writes them. After a frame is
// drawn the cursor rests on its last line, so the next frame can move up to
// the first line that changed, rewrite only the changed lines and clear what
// the new frame no longer covers.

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

  // Something ending mid-line was written after Leave(): a fresh frame starts
  // on the next line instead.
  void MarkMidLine() { mid_line_ = true; }

  // The terminal's content can no longer be trusted (the process was stopped
  // and continued): the next Render draws afresh even an equal frame.
  void Forget();

 private:
  // Rows the frame in place takes at `width` on a terminal that rewraps.
  size_t RowsAfterNarrowing(int width) const;

  // The frame last drawn: while in place, the cursor is on its last line.
  std::vector<std::string> shown_;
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

}  // namespace term
