#include "unicode/printable.hpp"

#include <cstddef>

#include "sys/hex.hpp"
#include "unicode/utf8.hpp"

namespace unicode {
namespace {

// The Control Picture for a C0 control or DEL: U+2400 + code, or U+2421.
void AppendControlPicture(std::string& out, unsigned char code) {
  AppendUtf8(out, code == 0x7F ? 0x2421u : 0x2400u + code);
}

}  // namespace

bool IsHidingFormat(char32_t code) {
  // The whole Bidi_Control set first: U+061C, U+200E, U+200F, U+202A-U+202E
  // and U+2066-U+2069.
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069) || code == 0x200B || code == 0x2028 || code == 0x2029 || code == 0x2060 ||
         code == 0xFEFF;
}

std::string Printable(std::string_view text, FormatCharacters format) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x20 || lead == 0x7F) {
      AppendControlPicture(out, lead);
      ++at;
      continue;
    }
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++at;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, at, code);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    if (code < 0xA0) {  // a C1 control
      sys::AppendHexEscape(out, "\\x", code, 2, sys::HexCase::kUpper);
    } else if (format == FormatCharacters::kEscape && IsHidingFormat(code)) {
      sys::AppendHexEscape(out, "\\u", code, 4, sys::HexCase::kUpper);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace unicode
