/*
 * Checks the display name of each kind of key, with and without Alt, against a table. A Key is
 * built from each row and passed to term::KeyName, which puts "alt+" before the plain name.
 */
#include "term/key.hpp"

#include <gtest/gtest.h>

namespace {

using term::Key;
using term::KeyType;

TEST(KeyName, NamesEveryKind) {
  // Plain members, not a Key, so the table needs no string copies that
  // GCC 12 at -O3 takes for uninitialised.
  struct Case {
    KeyType type;
    // Holds the typed character for Runes rows and is empty for the other kinds.
    const char* text;
    bool alt;
    const char* name;
  };
  // Adding 64 to a control value gives the character after "ctrl+", with letters in lower case: 1
  // gives 65, shown as a, and 28 gives 92, the backslash. Delete is expected to have an empty
  // name.
  const std::vector<Case> cases = {
      {KeyType::CtrlAt, "", false, "ctrl+@"},
      {static_cast<KeyType>(1), "", false, "ctrl+a"},
      {static_cast<KeyType>(26), "", false, "ctrl+z"},
      {static_cast<KeyType>(28), "", false, "ctrl+\\"},
      {static_cast<KeyType>(29), "", false, "ctrl+]"},
      {static_cast<KeyType>(30), "", false, "ctrl+^"},
      {static_cast<KeyType>(31), "", false, "ctrl+_"},
      {KeyType::Tab, "", false, "tab"},
      {KeyType::Enter, "", false, "enter"},
      {KeyType::Esc, "", false, "esc"},
      {KeyType::Backspace, "", false, "backspace"},
      {KeyType::Up, "", false, "up"},
      {KeyType::Down, "", false, "down"},
      {KeyType::Right, "", false, "right"},
      {KeyType::Left, "", false, "left"},
      {KeyType::ShiftTab, "", false, "shift+tab"},
      {KeyType::Home, "", false, "home"},
      {KeyType::End, "", false, "end"},
      {KeyType::PgUp, "", false, "pgup"},
      {KeyType::PgDown, "", false, "pgdown"},
      {KeyType::Delete, "", false, ""},
      {KeyType::Runes, "q", false, "q"},
      {KeyType::Runes, " ", false, " "},
      {KeyType::Runes, "\xc3\xa9", false, "\xc3\xa9"},
      {KeyType::Runes, "q", true, "alt+q"},
      {KeyType::Enter, "", true, "alt+enter"},
      {static_cast<KeyType>(3), "", true, "alt+ctrl+c"},
  };
  for (const Case& c : cases) {
    Key key{c.type, c.text, c.alt};
    // The numeric type is printed because the text is empty in many rows and would not tell which
    // one failed.
    EXPECT_EQ(term::KeyName(key), c.name) << static_cast<int>(c.type) << " " << c.text;
  }
}

}  // namespace
