#pragma once
// Keeping one row of a frame on a terminal shorter than the frame.

#include <cstddef>
#include <string>

namespace widgets {

// On a terminal of `height` rows only the last rows of a taller frame show.
// When those would leave out the row that begins at byte `row` of `frame`,
// the frame starts at that row instead and keeps as many rows below it as
// fit; otherwise, or when `height` is 0 (unknown), it is returned unchanged.
std::string KeepRowOnScreen(std::string frame, std::size_t row, int height);

}  // namespace widgets
