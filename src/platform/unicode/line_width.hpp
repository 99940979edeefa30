#pragma once
// Widths of lines as a terminal shows them: text with escape sequences
// (colours) in it, which take no columns.

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

// The length of the escape sequence at the start of `text`, which begins with
// ESC: a CSI up to its final byte, an OSC up to BEL or ESC "\", else ESC and
// one byte. A sequence cut off by the text's end runs to it.
std::size_t EscapeLength(std::string_view text);

// The display columns `line` takes; its escape sequences take none.
int LineWidth(std::string_view line);

// `line` cut to `width` display columns between grapheme clusters, its escape
// sequences all kept (one past the cut may end a colour). A width of 0 or less
// cuts nothing.
std::string CutToWidth(std::string_view line, int width);

// As CutToWidth, except that a line that does not fit shows "…" in its last
// column, so that what is cut off never reads as a shorter text that fits (a
// countdown's "57" cut to "5").
std::string FitToWidth(std::string_view line, int width);

}  // namespace unicode
