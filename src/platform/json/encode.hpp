#pragma once
// Writing a text as a JSON string.

#include <string>
#include <string_view>

namespace json {

// `text` as a JSON string, quotes included. Escaped: '"', '\\', \n, \r and \t
// by their letters; other bytes below 0x20 and '<', '>', '&' as \u00xx in
// lower-case hex; U+2028 and U+2029 as \u2028 and \u2029; each byte that is
// not part of valid UTF-8 as \ufffd. Everything else ('/', 0x7F, other
// non-ASCII) is copied unchanged.
std::string EncodeString(std::string_view text);

}  // namespace json
