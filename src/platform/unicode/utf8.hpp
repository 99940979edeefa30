#pragma once
// UTF-8 sequences and UTF-16 surrogates, for every reader and writer of text.

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length (1 to 4) of the sequence that a byte of this value begins, or 0
// when it begins none: a continuation byte, 0xC0 and 0xC1 (only overlong
// forms start with them), 0xF5 and above.
std::size_t Utf8LeadLength(unsigned char lead);

// Whether `byte` may stand at `index` (1 to 3) of a sequence begun by
// `lead`. The second byte's range depends on the lead: that rules out
// overlong forms, encoded surrogates and values beyond U+10FFFF.
bool Utf8FollowerFits(unsigned char lead, std::size_t index, unsigned char byte);

// The length (1 to 4) of the well-formed sequence at s[at], or 0 when the
// byte there does not begin one (a sequence cut off by the end included).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t at);

// As Utf8SequenceLength; on success also sets `code` to the code point.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code);

// Appends the UTF-8 form of `code`; a surrogate or a value beyond U+10FFFF
// has none and comes out as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// `text` as well-formed UTF-8: every byte that is not part of a well-formed
// sequence becomes one U+FFFD, the rule keys read from the terminal follow.
std::string ValidUtf8(std::string_view text);

// Whether s[at] begins a C1 control character, U+0080 to U+009F: the two
// bytes 0xC2 0x80 to 0xC2 0x9F. Terminals act on some of them.
inline bool IsC1ControlAt(std::string_view s, std::size_t at) {
  return at + 1 < s.size() && static_cast<unsigned char>(s[at]) == 0xC2 &&
         static_cast<unsigned char>(s[at + 1]) >= 0x80 && static_cast<unsigned char>(s[at + 1]) <= 0x9F;
}

// UTF-16 surrogates: JSON and properties files write a character beyond
// U+FFFF as two "\u" escapes, a high surrogate and then a low one.
inline bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character that a high and a low surrogate stand for together.
inline char32_t CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace unicode
