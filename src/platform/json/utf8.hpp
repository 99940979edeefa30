#pragma once
// UTF-8 well-formedness, shared by the reader and the encoder.

#include <cstddef>
#include <string>
#include <string_view>

namespace json {

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at
// s[at], or 0 when the byte there does not start one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t at);

// Appends the UTF-8 form of a code point (not a surrogate) to out.
void AppendUtf8(std::string& out, char32_t code);

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace json
