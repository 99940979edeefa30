#include "unicode/utf8.hpp"

namespace unicode {

std::size_t Utf8LeadLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Utf8FollowerFits(unsigned char lead, std::size_t index, unsigned char byte) {
  unsigned char low = 0x80, high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  }
  return byte >= low && byte <= high;
}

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

Utf8Unit DecodeNonAsciiUnit(std::string_view s, std::size_t at) {
  char32_t code = 0;
  const std::size_t length = DecodeUtf8(s, at, code);
  if (length == 0) return {s.substr(at, 1), Utf8Unit::kBadByte};
  return {s.substr(at, length), code};
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // Runs of ASCII, the usual case, go over in one piece.
    std::size_t plain = at;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80) ++plain;
    out.append(text.substr(at, plain - at));
    at = plain;
    if (at == text.size()) break;
    const Utf8Unit unit = DecodeNonAsciiUnit(text, at);
    out.append(unit.Repaired());
    at += unit.bytes.size();
  }
  return out;
}

}  // namespace unicode
