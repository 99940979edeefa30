#pragma once
// Hex escapes and hex digits, for the readers and writers of escaped text.

#include <string>
#include <string_view>

namespace sys {

enum class HexCase { kLower, kUpper };

// Appends `prefix` and then the low `digits` hex digits of `value`:
// ("\\u", 0x1B, 4) appends \u001b.
void AppendHexEscape(std::string& out, std::string_view prefix, char32_t value, int digits,
                     HexCase hex_case = HexCase::kLower);

// The value of the hex digits `s` (1 to 8 of them, either case), or -1 when
// `s` is empty or holds anything else.
long HexValue(std::string_view s);

}  // namespace sys
