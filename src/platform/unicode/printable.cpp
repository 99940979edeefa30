#include "unicode/printable.hpp"

#include "sys/ascii.hpp"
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

bool HoldsHidingFormat(std::string_view text) {
  // Each of them begins with one of these bytes: most text is passed at once.
  if (text.find_first_of("\xd8\xe2\xef") == std::string_view::npos) return false;
  for (const Utf8Unit unit : Utf8Units(text)) {
    if (IsHidingFormat(unit.code)) return true;
  }
  return false;
}

std::string Printable(std::string_view text, FormatCharacters format) {
  std::string out;
  out.reserve(text.size());
  const auto plain = [](char c) { return sys::IsPrintableAscii(c); };  // copied in runs
  const auto copy = [&](std::string_view run) { out += run; };
  WalkUtf8(text, plain, copy, [&](const Utf8Unit& unit) {
    const char32_t code = unit.code;
    if (code < 0x20 || code == 0x7F) {
      AppendControlPicture(out, static_cast<unsigned char>(code));
    } else if (unit.IsBad()) {
      out += kReplacement;
    } else if (code < 0xA0) {  // a C1 control
      sys::AppendHexEscape(out, "\\x", code, 2, sys::HexCase::kUpper);
    } else if (format == FormatCharacters::kEscape && IsHidingFormat(code)) {
      sys::AppendHexEscape(out, "\\u", code, 4, sys::HexCase::kUpper);
    } else {
      out.append(unit.bytes);
    }
  });
  return out;
}

std::string EscapeControls(std::string_view text) { return Printable(text, FormatCharacters::kKeep); }

}  // namespace unicode
