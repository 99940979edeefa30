/*
 * Converts code points to UTF-8 and back, and mends text holding bad or cut-off sequences. Length,
 * decoding and repair all rest on Utf8UnitAt, so they agree on which bytes are well formed.
 */
#include "unicode/utf8.hpp"

namespace unicode {

std::size_t Utf8SequenceLength(std::string_view s, std::size_t at) {
  const Utf8Unit unit = Utf8UnitAt(s, at);
  return unit.IsBad() ? 0 : unit.bytes.size();
}

std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code) {
  const Utf8Unit unit = Utf8UnitAt(s, at);
  if (unit.IsBad()) return 0;
  // Set only on success: after a return of 0 the caller's `code` is untouched.
  code = unit.code;
  return unit.bytes.size();
}

void AppendUtf8(std::string& out, char32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // U+20AC becomes 0xE2 0x82 0xAC: its top 4 bits, then 6 and 6.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };  // the usual case
  const auto copy = [&](std::string_view run) { out += run; };
  // A bad byte grows to three, so `out` may outgrow its reserve.
  WalkUtf8(text, ascii, copy, [&](const Utf8Unit& unit) { out += unit.Repaired(); });
  return out;
}

std::string_view WithoutCutCharacter(std::string_view text) {
  // A cut four-byte character leaves at most three bytes.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a follower: the lead is further back
    // For a final 0xE2 0x82 the lead needs 3 bytes but has 2, so both go; a bad lead has length 0
    // and stays.
    return Utf8LeadLength(byte) > back ? text.substr(0, text.size() - back) : text;
  }
  return text;
}

}  // namespace unicode
