#include "widgets/frame_fit.hpp"

#include <algorithm>

namespace widgets {

std::string KeepRowOnScreen(std::string frame, std::size_t row, int height) {
  if (height <= 0 || row > frame.size()) return frame;
  const auto below = std::count(frame.begin() + static_cast<std::ptrdiff_t>(row), frame.end(), '\n');
  if (below < height) return frame;
  // At least `height` line breaks follow the row: the window ends before
  // the one that closes its last row.
  std::size_t end = row;
  for (int line = 0; line < height; ++line) end = frame.find('\n', end) + 1;
  return frame.substr(row, end - 1 - row);
}

}  // namespace widgets
