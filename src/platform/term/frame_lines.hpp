#pragma once
// A frame's text made into the lines the renderer draws.

#include <string>
#include <string_view>
#include <vector>

#include "term/tty.hpp"

namespace term {

// Splits `frame` at "\n" into the lines as drawn: each fitted to `size.width`
// display columns (a line that does not fit ends in "…" in its last column;
// escape sequences take none and are all kept), and only the last
// `size.height` lines when there are more. A zero size limits nothing.
// Each line starts with the attributes that the lines above it left on (SGR
// sequences since the last reset) and ends with a reset when any is on at its
// end, so that it can be drawn alone.
std::vector<std::string> FrameLines(std::string_view frame, Size size);

}  // namespace term
