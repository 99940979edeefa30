#pragma once
// One key press, as the screens see it.

#include <string>

namespace term {

// Control codes keep their byte values; the named keys that have no single
// byte are numbered from 1000 on.
enum class KeyType : int {
  CtrlAt = 0,  // ctrl+@; ctrl+a .. ctrl+z are 1 .. 26
  Tab = 9,
  Enter = 13,
  Esc = 27,
  Backspace = 127,
  Runes = 1000,  // a printable character, in Key::text
  Up,
  Down,
  Right,
  Left,
  ShiftTab,
  Home,
  End,
  PgUp,
  PgDown,
  Delete,
  // A bracketed paste, its text in Key::text. The loop hands it to the
  // screens as a PastedMsg (term/msg.hpp), never as a key.
  Paste,
};

// The kind of ctrl+<letter>, its control code: 1 for ctrl+a, 3 for ctrl+c.
constexpr KeyType CtrlKey(char letter) { return static_cast<KeyType>(letter - 'a' + 1); }

struct Key {
  KeyType type = KeyType::Runes;
  std::string text;  // the character of a printable key, as UTF-8
  bool alt = false;

  bool operator==(const Key&) const = default;
};

// The name screens compare: "alt+" when Alt is set, then the character of a
// printable key or the name of the kind ("enter", "ctrl+c", "pgdown"); the
// delete key's name is empty.
std::string KeyName(const Key& key);

}  // namespace term
