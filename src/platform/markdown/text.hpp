#pragma once
// Text helpers of the renderer: cleaning, case and wrapping.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace markdown {

// True when `text` holds a control character (C0, DEL or C1), which would let
// a document send commands to the terminal.
bool HasControl(std::string_view text);

// `text` with tabs and line breaks turned into blanks and every other control
// character into a visible stand-in (unicode::Printable, keeping the format
// characters a document may mean), so that nothing but printable text
// reaches the terminal.
std::string CleanInline(std::string_view text);
// The same, appended to `out`.
void AppendClean(std::string& out, std::string_view text);

// One line of preformatted text: tabs expanded to stops every 4 columns,
// other control characters turned into visible stand-ins.
std::string CleanPreformatted(std::string_view line);

// `text` in capital letters, character by character.
std::string Upper(std::string_view text);

// Word-wraps `text` to lines of at most `width` columns. A "\n" in the text
// forces a line break; runs of blanks between words become one blank. A word
// wider than `width` stands alone on its line, or, with `break_long_words`,
// is cut into pieces that fit. With `columns`, it also gives the width of
// each line.
std::vector<std::string> Wrap(std::string_view text, int width, bool break_long_words,
                              std::vector<int>* columns = nullptr);

// The same, handing each line and its width to `sink` as it is made.
using LineSink = std::function<void(std::string_view line, int columns)>;
void WrapLines(std::string_view text, int width, bool break_long_words, const LineSink& sink);

// Cuts one line into pieces of at most `width` columns at character
// boundaries; an empty line gives one empty piece.
std::vector<std::string> Cut(std::string_view line, int width);

// `line` without its trailing blanks (' ' only: a rendered line holds no
// other white space).
std::string TrimTrailingBlanks(std::string line);

}  // namespace markdown
