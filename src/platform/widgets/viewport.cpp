/*
 * Keeps a text as lines and shows `height` rows of them. SetContent and SetHeight bring the offset
 * back into range, while each move clamps only the end it heads for, so step counts must not be
 * negative.
 */
#include "widgets/viewport.hpp"

#include <algorithm>

namespace widgets {

void Viewport::SetContent(std::string_view text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    normalised.push_back(text[i]);
  }
  lines.clear();
  size_t start = 0;
  for (;;) {
    size_t end = normalised.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(normalised.substr(start));
      break;
    }
    lines.push_back(normalised.substr(start, end - start));
    start = end + 1;
  }
  offset = std::clamp(offset, 0, BottomOffset());
}

int Viewport::BottomOffset() const { return std::max(0, static_cast<int>(lines.size()) - height - 1); }

void Viewport::SetHeight(int rows) {
  height = rows;
  offset = std::clamp(offset, 0, BottomOffset());
}

void Viewport::LineDown(int n) { offset = std::min(offset + n, BottomOffset()); }

void Viewport::LineUp(int n) { offset = std::max(offset - n, 0); }

std::string Viewport::View() const {
  int total = static_cast<int>(lines.size());
  int end = std::min(total, offset + height);
  std::string out;
  for (int i = offset; i < end; ++i) {
    if (i > offset) {
      out.push_back('\n');
    }
    out += lines[static_cast<size_t>(i)];
  }
  int shown = std::max(0, end - offset);
  // Three lines at height 5 have two joining breaks and get two more, as many as five lines have.
  out.append(static_cast<size_t>(std::max(0, height - shown)), '\n');
  return out;
}

}  // namespace widgets
