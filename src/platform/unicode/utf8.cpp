#include "unicode/utf8.hpp"

namespace unicode {

std::size_t Utf8SequenceLength(std::string_view s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  const std::size_t length = Utf8LeadLength(lead);
  if (length == 0 || s.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!Utf8FollowerFits(lead, i, static_cast<unsigned char>(s[at + i]))) return 0;
  }
  return length;
}

std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code) {
  const std::size_t length = Utf8SequenceLength(s, at);
  if (length == 0) return 0;
  // The lead keeps 7, 5, 4 or 3 value bits; each follower 6.
  const auto lead = static_cast<unsigned char>(s[at]);
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  }
  code = value;
  return length;
}

void AppendUtf8(std::string& out, char32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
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
  WalkUtf8(
      text, ascii, [&](std::string_view run) { out += run; }, [&](const Utf8Unit& unit) { out += unit.Repaired(); });
  return out;
}

}  // namespace unicode
