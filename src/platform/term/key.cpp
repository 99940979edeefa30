#include "term/key.hpp"

namespace term {
namespace {

// The name of a kind other than Runes on its own, without the Alt prefix.
std::string KindName(KeyType type) {
  switch (type) {
    case KeyType::Tab: return "tab";
    case KeyType::Enter: return "enter";
    case KeyType::Esc: return "esc";
    case KeyType::Backspace: return "backspace";
    case KeyType::Up: return "up";
    case KeyType::Down: return "down";
    case KeyType::Right: return "right";
    case KeyType::Left: return "left";
    case KeyType::ShiftTab: return "shift+tab";
    case KeyType::Home: return "home";
    case KeyType::End: return "end";
    case KeyType::PgUp: return "pgup";
    case KeyType::PgDown: return "pgdown";
    case KeyType::Delete: return "";
    case KeyType::Paste: return "paste";
    default: break;
  }
  // The other control codes: 0 is "@", 1..26 the letters, 28..31 "\\", "]",
  // "^", "_".
  const int code = static_cast<int>(type);
  return std::string("ctrl+") + static_cast<char>(code == 0 ? '@' : code < 27 ? 'a' + code - 1 : '@' + code);
}

}  // namespace

std::string KeyName(const Key& key) {
  std::string name = key.alt ? "alt+" : "";
  if (key.type == KeyType::Runes) {
    return name + key.text;
  }
  return name + KindName(key.type);
}

}  // namespace term
