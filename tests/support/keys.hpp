#pragma once
// Key presses for driving screens in tests without a terminal, and the marks
// a text input puts around the cell under its cursor.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "term/key.hpp"
#include "unicode/utf8.hpp"

namespace testing_support {

// The cursor cell is drawn in reverse video: kRev, the cell, kOff.
inline constexpr const char* kRev = "\x1b[7m";
inline constexpr const char* kOff = "\x1b[0m";

// A printable key.
inline term::Key Rune(std::string text, bool alt = false) {
  return term::Key{term::KeyType::Runes, std::move(text), alt};
}

// A key with a name and no text: enter, tab, the arrows, ...
inline term::Key Named(term::KeyType type, bool alt = false) { return term::Key{type, "", alt}; }

// Ctrl and a letter from 'a' to 'z'.
inline term::Key Ctrl(char letter) { return Named(term::CtrlKey(letter)); }

// One printable key for each character (code point) of `text`.
inline std::vector<term::Key> Typing(std::string_view text) {
  std::vector<term::Key> keys;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = std::max<std::size_t>(1, unicode::Utf8LeadLength(lead));
    keys.push_back(Rune(std::string(text.substr(at, length))));
    at += length;
  }
  return keys;
}

}  // namespace testing_support
