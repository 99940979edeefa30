/*
 * Converts between numbers and hex digits, most significant digit first in both directions.
 */
#include "sys/hex.hpp"

namespace sys {

void AppendHexEscape(std::string& out, std::string_view prefix, char32_t value, int digits, HexCase hex_case) {
  const char* hex = hex_case == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += prefix;
  // Four bits per digit: with 4 digits the shifts are 12, 8, 4 and 0, so 0x1B gives 0, 0, 1, b.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

long HexValue(std::string_view s) {
  if (s.empty() || s.size() > 8) return -1;
  long value = 0;
  for (char c : s) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return -1;
    }
    // "1B" goes from 1 to 1 * 16 + 11 = 27.
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace sys
