/*
 * Builds quoted forms of a word, a list of words or a single byte. Quote is the general path:
 * WalkUtf8 hands it runs of plain ASCII to copy whole, bad bytes to write as hex escapes, and
 * other characters to pass to AppendCharacter, which picks the plain or escaped form. QuoteBack
 * scans first and copies the word untouched if it can, else falls back to Quote. No state is kept
 * between calls.
 */
#include "unicode/quote.hpp"

#include <utf8proc.h>

#include "sys/ascii.hpp"
#include "sys/hex.hpp"
#include "unicode/utf8.hpp"

namespace unicode {

namespace {

// Whether Quote leaves a character as it is: a graphic character (a letter,
// mark, number, punctuation or symbol) or the ASCII space. Other spaces,
// U+00A0 among them, are escaped.
bool IsGraphicOrAsciiSpace(char32_t code) {
  if (code < 0x80) return code >= 0x20 && code < 0x7F;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO: return true;
    // Separators, controls, format characters, private use and unassigned code points end here, so
    // U+200B is escaped though it is no control.
    default: return false;
  }
}

// Appends one character (already decoded) in its escaped or plain form;
// `quote` is the quote character that needs a backslash.
void AppendCharacter(std::string& out, char32_t code, std::string_view raw, char quote) {
  // Comes before the graphic test, which both characters would pass: copied raw, a quote would end
  // the text early and a backslash would read as an escape.
  if (code == static_cast<char32_t>(quote) || code == '\\') {
    out += '\\';
    out += static_cast<char>(code);
    return;
  }
  if (IsGraphicOrAsciiSpace(code)) {
    out += raw;
    return;
  }
  switch (code) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (code < 0x20 || code == 0x7F) {
    sys::AppendHexEscape(out, "\\x", code, 2);
  } else if (code < 0x10000) {
    sys::AppendHexEscape(out, "\\u", code, 4);
  } else {
    sys::AppendHexEscape(out, "\\U", code, 8);
  }
}

}  // namespace

std::string Quote(std::string_view word) {
  std::string out;
  out.reserve(word.size() + 2);
  out += '"';
  // Printable ASCII other than the quote and the backslash stays, in runs.
  const auto plain = [](char c) { return sys::IsPrintableAscii(c) && c != '"' && c != '\\'; };
  const auto copy = [&](std::string_view run) { out += run; };
  WalkUtf8(word, plain, copy, [&](const Utf8Unit& unit) {
    if (unit.IsBad()) {
      sys::AppendHexEscape(out, "\\x", static_cast<unsigned char>(unit.bytes[0]), 2);
    } else {
      AppendCharacter(out, unit.code, unit.bytes, '"');
    }
  });
  out += '"';
  return out;
}

std::string QuoteBack(std::string_view word) {
  for (const Utf8Unit unit : Utf8Units(word)) {
    const char32_t code = unit.code;
    const bool control = (code < 0x20 && code != '\t') || (code >= 0x7F && code <= 0x9F);
    // Nothing can be escaped between backquotes, so one unfit character sends the whole word to
    // Quote.
    if (unit.IsBad() || control || code == '`' || code == 0xFEFF) return Quote(word);
  }
  std::string out;
  out.reserve(word.size() + 2);
  out += '`';
  out += word;
  out += '`';
  return out;
}

std::string QuoteBackList(const std::vector<std::string>& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += QuoteBack(words[i]);
  }
  out += ']';
  return out;
}

std::string QuoteByte(unsigned char byte) {
  std::string raw;
  // A byte from 0x80 up needs its two-byte form here: 0xE9 is passed on as 0xC3 0xA9 and shows as
  // a letter.
  AppendUtf8(raw, byte);
  std::string out = "'";
  AppendCharacter(out, byte, raw, '\'');
  out += '\'';
  return out;
}

}  // namespace unicode
