#pragma once
// A scrollable view of fixed height over lines of text.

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

  // Moves clamped to [0, BottomOffset()].
  void LineDown(int n);
  void LineUp(int n);
  void PageDown() { LineDown(height); }
  void PageUp() { LineUp(height); }
  void HalfPageDown() { LineDown(height / 2); }
  void HalfPageUp() { LineUp(height / 2); }

  // The lines from the offset, up to `height` of them, joined by line breaks
  // and padded with line breaks to `height` rows.
  std::string View() const;
};

}  // namespace widgets
