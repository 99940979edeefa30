#pragma once
// Small text helpers shared by the format readers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cfg::text {

// Blanks and tabs.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s);

// `s` cut before its inline comment: the first of the `marks` characters that
// follows a blank (a mark at the very start does not count). `s` itself when
// there is none.
std::string_view CutInlineComment(std::string_view s, std::string_view marks);

// `s` without a leading UTF-8 byte order mark.
std::string_view SkipBom(std::string_view s);

// The lines of `s`, split at "\n", each without a trailing "\r".
std::vector<std::string_view> Lines(std::string_view s);

// Where the byte at `pos` of `s` stands, for a parse error: "line L, column
// C", both counted from 1, the column in bytes.
std::string Position(std::string_view s, std::size_t pos);

}  // namespace cfg::text
