#include "json/encode.hpp"

#include "sys/hex.hpp"
#include "unicode/utf8.hpp"

namespace json {

std::string EncodeString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const unicode::Utf8Unit unit : unicode::Utf8Units(text)) {
    if (unit.code >= 0x80) {  // a bad byte too
      if (unit.IsBad()) {
        out += "\\ufffd";
      } else if (unit.code == 0x2028 || unit.code == 0x2029) {
        sys::AppendHexEscape(out, "\\u", unit.code, 4);
      } else {
        out.append(unit.bytes);
      }
      continue;
    }
    const auto c = static_cast<unsigned char>(unit.code);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<':
      case '>':
      case '&': sys::AppendHexEscape(out, "\\u", c, 4); break;
      default:
        if (c < 0x20) {
          sys::AppendHexEscape(out, "\\u", c, 4);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace json
