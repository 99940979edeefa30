#pragma once
// Small text helpers shared by our own line-based readers.

#include <string>
#include <string_view>
#include <vector>

namespace cfg::text {

// Blanks and tabs.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s);

// `s` without a leading UTF-8 byte order mark.
std::string_view SkipBom(std::string_view s);

// The lines of `s`, split at "\n", each without a trailing "\r".
std::vector<std::string_view> Lines(std::string_view s);

// Appends the UTF-8 form of `code_point` (U+FFFD for a surrogate or a value
// beyond U+10FFFF).
void AppendUtf8(std::string& out, char32_t code_point);

// The value of the hex digits `s` (at most 8), or -1 when one is not a hex digit.
long HexValue(std::string_view s);

}  // namespace cfg::text
