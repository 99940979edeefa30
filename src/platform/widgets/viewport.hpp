#pragma once
// A scrollable view of a given height over lines of text.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace widgets {

struct Viewport {
  int width = 0;
  int height = 0;
  int offset = 0;  // index of the first line shown
  std::vector<std::string> lines;

  // Sets the content once: CR LF becomes LF, then the text is split at every
  // LF, so a text ending in a line break has an empty last line.
  void SetContent(std::string_view text);

  // The largest offset: max(0, lines - height - 1). Scrolling stops one line
  // short of the end, so the last line (empty when the content ends in a
  // line break) stays below the view.
  int BottomOffset() const;

  // Shows `rows` lines from now on, keeping the offset within the new
  // bottom offset.
  void SetHeight(int rows);

  // Moves clamped to [0, BottomOffset()].
  void LineDown(int n);
  void LineUp(int n);
  void PageDown() { LineDown(height); }
  void PageUp() { LineUp(height); }
  // Half a page, but at least a line, so that a view one row high moves.
  void HalfPageDown() { LineDown(std::max(1, height / 2)); }
  void HalfPageUp() { LineUp(std::max(1, height / 2)); }

  // The lines from the offset, up to `height` of them, joined by line breaks
  // and padded with line breaks to `height` rows.
  std::string View() const;
};

}  // namespace widgets
