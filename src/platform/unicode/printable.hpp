#pragma once
// Text from outside (file names, titles) made safe to draw on one row.

#include <string>
#include <string_view>

namespace unicode {

// `text` with every control character replaced by a visible, printable
// stand-in, so that drawing it can neither break the row nor send the
// terminal a sequence of its own:
//   - C0 controls (0x00-0x1F) and DEL become their Control Pictures,
//     U+2400-U+241F and U+2421 ("\n" is drawn as "␊", ESC as "␛");
//   - C1 controls (U+0080-U+009F) become "\x" and two upper-case hex digits;
//   - every byte that is not part of well-formed UTF-8 becomes U+FFFD.
// All other characters, "%" and ":" among them, are kept as they are.
std::string Printable(std::string_view text);

}  // namespace unicode
