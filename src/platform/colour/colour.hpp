#pragma once
// The terminal's colour capability and foreground painting with 256-colour
// palette numbers.

#include <functional>
#include <string>
#include <string_view>

namespace colour {

enum class Profile { None, Ansi16, Ansi256, TrueColor };

// Decides the profile from whether standard output is a terminal and the
// values of COLORTERM and TERM (empty when unset).
Profile Detect(bool is_tty, std::string_view colorterm, std::string_view term);

// The profile of this process's standard output, detected on first use.
Profile Current();

// The nearest of the 16 basic xterm colours to palette colour `number`
// (CIE L*a*b* distance, the lower index winning a tie).
int NearestBasic(int number);

// The SGR parameters that select `colour` (a palette number in decimal) as the
// foreground under `profile`: "38;5;205", "35", or empty for no colour.
std::string ForegroundSequence(Profile profile, std::string_view colour);

// `text` painted in `colour` under `profile`: ESC[<seq>m text ESC[0m, or the
// text unchanged when there is no sequence.
std::string Paint(Profile profile, std::string_view text, std::string_view colour);

// Appends what Paint returns to `out`, for a caller that builds a frame.
void AppendPainted(std::string& out, Profile profile, std::string_view text, std::string_view colour);

// A painter for one colour; its sequence is worked out once, when it is made.
using Painter = std::function<std::string(std::string_view)>;
Painter MakePainter(std::string_view colour, Profile profile);

}  // namespace colour
