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

std::string Printable(std::string_view text) {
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
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    if (IsC1ControlAt(text, at)) {
      sys::AppendHexEscape(out, "\\x", static_cast<unsigned char>(text[at + 1]), 2, sys::HexCase::kUpper);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace unicode
