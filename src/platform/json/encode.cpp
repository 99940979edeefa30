#include "json/encode.hpp"

#include "sys/hex.hpp"
#include "unicode/utf8.hpp"

namespace json {

std::string EncodeString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // What is copied unchanged goes in runs: ASCII from the space on, but for
  // the five escaped characters.
  const auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
  };
  const auto copy = [&](std::string_view run) { out += run; };
  unicode::WalkUtf8(text, plain, copy, [&](const unicode::Utf8Unit& unit) {
    if (unit.code >= 0x80) {  // a bad byte too
      if (unit.IsBad()) {
        out += "\\ufffd";
      } else if (unit.code == 0x2028 || unit.code == 0x2029) {
        sys::AppendHexEscape(out, "\\u", unit.code, 4);
      } else {
        out.append(unit.bytes);
      }
      return;
    }
    const auto c = static_cast<unsigned char>(unit.code);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: sys::AppendHexEscape(out, "\\u", c, 4);  // '<', '>', '&' and the other controls
    }
  });
  out += '"';
  return out;
}

}  // namespace json
