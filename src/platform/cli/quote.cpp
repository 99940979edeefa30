/*
 * Puts words and single bytes in quotes for messages, escaping what would not show as itself. The
 * quoting functions step through a word with DecodeUtf8, which gives one character and its length,
 * or 0 for a bad byte. Quote escapes character by character through AppendCharacter; QuoteBack
 * keeps the word raw between backticks if it can and otherwise falls back to Quote. QuoteByte
 * skips the decoding and takes its byte as a code point.
 */
#include "cli/quote.hpp"

#include <utf8proc.h>

namespace cli {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes exactly `digits` digits, highest first, padded with zeros: 0x1b with 4 digits uses shifts
// 12, 8, 4 and 0 and gives "001b".
void AppendHex(std::string& out, char32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

void AppendUtf8(std::string& out, char32_t code) {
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

// Appends one character (already decoded) in its escaped or plain form;
// `quote` is the quote character that needs a backslash.
void AppendCharacter(std::string& out, char32_t code, std::string_view raw, char quote) {
  // This comes before the printable test, since quotes and the backslash are printable too. The
  // other kind of quote passes unescaped: ' stays plain inside "...".
  if (code == static_cast<char32_t>(quote) || code == '\\') {
    out += '\\';
    out += static_cast<char>(code);
    return;
  }
  if (IsPrintable(code)) {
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
    out += "\\x";
    AppendHex(out, code, 2);
  } else if (code < 0x10000) {
    out += "\\u";
    AppendHex(out, code, 4);
  } else {
    out += "\\U";
    AppendHex(out, code, 8);
  }
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Decodes the character at `at`, which must be below s.size(). Gives its length in bytes, or 0 for
// an invalid or cut-off sequence, in which case `code` is left untouched.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const std::size_t left = s.size() - at;
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  // The second byte's range depends on the first, which rules out overlong
  // forms, surrogates and code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  std::size_t length = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length test stands first, so that byte(1) is not read past the end of the text.
  if (left < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 82
  // AC, 0xE2 leaves 2, the next byte makes 0x82 and the last 0x20AC.
  char32_t value = b0 & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
  code = value;
  return length;
}

bool IsPrintable(char32_t code) {
  if (code < 0x80) return code >= 0x20 && code < 0x7F;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

std::string Quote(std::string_view word) {
  std::string out;
  out.reserve(word.size() + 2);
  out += '"';
  for (std::size_t at = 0; at < word.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(word, at, code);
    // One bad byte is written as \xNN and decoding resumes at the very next byte, so a valid
    // character after it is kept.
    if (length == 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(word[at]), 2);
      ++at;
      continue;
    }
    AppendCharacter(out, code, word.substr(at, length), '"');
    at += length;
  }
  out += '"';
  return out;
}

std::string QuoteBack(std::string_view word) {
  for (std::size_t at = 0; at < word.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(word, at, code);
    const bool control = (code < 0x20 && code != '\t') || (code >= 0x7F && code <= 0x9F);
    // Nothing can be escaped between backticks, so a single bad byte, control other than tab,
    // backtick or U+FEFF sends the whole word to Quote.
    if (length == 0 || control || code == '`' || code == 0xFEFF) return Quote(word);
    at += length;
  }
  std::string out;
  out.reserve(word.size() + 2);
  out += '`';
  out += word;
  out += '`';
  return out;
}

// Words are parted by blanks inside brackets, as in [`a` `b c`]; an empty list gives "[]".
std::string QuoteBackList(const std::vector<std::string>& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += QuoteBack(words[i]);
  }
  out += ']';
  return out;
}

// The byte is read as a code point, not as a piece of UTF-8: 0xE9 is encoded as C3 A9 and shown as
// 'é', while 0x00 gives '\x00'.
std::string QuoteByte(unsigned char byte) {
  std::string raw;
  AppendUtf8(raw, byte);
  std::string out = "'";
  AppendCharacter(out, byte, raw, '\'');
  out += '\'';
  return out;
}

}  // namespace cli
