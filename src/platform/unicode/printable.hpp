#pragma once
// Text from outside (file names, titles) made safe to draw on one row.

#include <string>
#include <string_view>

namespace unicode {

// Whether Printable shows the format characters that reorder or hide text
// (IsHidingFormat) as escapes, or keeps them.
enum class FormatCharacters { kEscape, kKeep };

// `text` with every control character replaced by a visible, printable
// stand-in, so that drawing it can neither break the row nor send the
// terminal a sequence of its own:
//   - C0 controls (0x00-0x1F) and DEL become their Control Pictures,
//     U+2400-U+241F and U+2421 ("\n" is drawn as "␊", ESC as "␛");
//   - C1 controls (U+0080-U+009F) become "\x" and two upper-case hex digits;
//   - with FormatCharacters::kEscape, the format characters of
//     IsHidingFormat become "\u" and four upper-case hex digits, so that a
//     name cannot show other than it is;
//   - every byte that is not part of well-formed UTF-8 becomes U+FFFD.
// All other characters, "%" and ":" among them, and the joiners U+200C and
// U+200D that emoji and scripts need, are kept as they are.
std::string Printable(std::string_view text, FormatCharacters format = FormatCharacters::kEscape);

// The format characters that reorder or hide text: the bidirectional
// embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069), the
// marks U+061C, U+200E and U+200F, the zero-width space U+200B, the word
// joiner U+2060, U+FEFF, and the line and paragraph separators U+2028 and
// U+2029.
bool IsHidingFormat(char32_t code);

// Whether `text` holds a character of IsHidingFormat.
bool HoldsHidingFormat(std::string_view text);

// `text` for a message or a log line: every control character (C0, DEL, C1)
// and every byte that is not UTF-8 as Printable shows it, all else byte for
// byte. So a text from outside keeps its message on one line and can send a
// terminal no sequence; a text without such bytes is unchanged.
std::string EscapeControls(std::string_view text);

}  // namespace unicode
