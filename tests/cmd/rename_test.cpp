/*
 * Drives the rename dialog without a terminal: keys and pastes go in as messages through Update,
 * and each call gives back the next state with a command. The tests carry that state forward and
 * check its fields, the frame that View draws, and the files and log lines left in a temporary
 * home. A name is written only when it is free and usable; a refusal leaves a reason in the state.
 * The last test checks the name rule by itself.
 */
#include "cmd/rename.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cmd/host_name.hpp"
#include "support/commands.hpp"
#include "support/keys.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"

namespace {

using cmd::rename;
using term::Key;
using term::KeyType;
using testing_support::kOff;
using testing_support::kRev;
using testing_support::Named;
using testing_support::Rune;

// Held as a key type so that it can stand in the same tables as Enter and Esc.
const KeyType kCtrlC = testing_support::Ctrl('c').type;

const data::HostDetails kConn{"pw", "db.example", "sales", "ann"};
// The exact bytes expected on disk for kConn: one space of indent and no line feed at the end.
const std::string kDocument =
    "{\n \"secret\": \"pw\",\n \"hostname\": \"db.example\",\n \"databaseName\": \"sales\",\n"
    " \"username\": \"ann\"\n}";

// Feeds the name one key at a time, as a user would, so the character limit applies. The commands
// that Update returns on the way are dropped.
rename Typed(const std::string& name) {
  rename state = cmd::newRename(kConn, colour::Profile::None);
  state.textInput.profile = colour::Profile::None;
  for (const Key& key : testing_support::Typing(name)) state = state.Update(term::KeyMsg{key}).first;
  return state;
}

// The given state is left as it was, so a test can try several keys from one starting point.
std::pair<rename, term::Cmd> Press(const rename& state, KeyType type, bool alt = false) {
  return state.Update(term::KeyMsg{Named(type, alt)});
}

// The reason has a line of its own, which stays blank when there is none, so the frame keeps its
// height.
std::string Frame(const std::string& input_line, const std::string& reason = "") {
  return "rename your file please\n\n" + input_line + "\n" + reason + "\n(esc to quit)\n";
}

using RenameDialog = testing_support::TempHomeTest;

TEST_F(RenameDialog, StartStateAndFrames) {
  rename state = Typed("");
  EXPECT_FALSE(state.chosen);
  EXPECT_EQ(state.conn, kConn);
  EXPECT_TRUE(state.textInput.Focused());
  EXPECT_EQ(state.textInput.char_limit, 20);
  // With nothing typed the reversed cursor cell covers the first letter of the placeholder
  // "filename"; after "abc" it is a blank cell past the text.
  EXPECT_EQ(state.View(), Frame(std::string("> ") + kRev + "f" + kOff + "ilename"));
  EXPECT_EQ(Typed("abc").View(), Frame(std::string("> abc") + kRev + " " + kOff));

  term::Cmd init = state.Init();
  EXPECT_TRUE(testing_support::IsTick<widgets::BlinkMsg>(init, std::chrono::milliseconds(600)));
}

TEST_F(RenameDialog, TwentyCharacterLimit) {
  // These are 21 letters, a to u: the last is dropped, and the file gets the 20-letter name.
  rename state = Typed("abcdefghijklmnopqrstu");
  EXPECT_EQ(state.textInput.Value(), "abcdefghijklmnopqrst");
  auto [done, command] = Press(state, KeyType::Enter);
  EXPECT_TRUE(term::IsQuit(command));
  EXPECT_TRUE(testing_support::Exists(home_.HostsDir() + "/abcdefghijklmnopqrst"));
}

// Esc and ctrl+c save a free name just as Enter does, with or without alt, although the frame says
// "esc to quit".
TEST_F(RenameDialog, EveryConfirmingKindWritesAFreeName) {
  struct Case {
    KeyType kind;
    bool alt;
  };
  const std::vector<Case> cases = {{KeyType::Enter, false}, {KeyType::Enter, true}, {KeyType::Esc, false},
                                   {KeyType::Esc, true},    {kCtrlC, false},        {kCtrlC, true}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case needs a name of its own, n0 to n5, since they share one home and a name already
    // written would be refused.
    std::string name = "n" + std::to_string(n++);
    auto [done, command] = Press(Typed(name), c.kind, c.alt);
    std::string what = term::KeyName(Named(c.kind, c.alt));
    EXPECT_TRUE(term::IsQuit(command)) << what;
    EXPECT_TRUE(done.chosen) << what;
    EXPECT_EQ(done.View(), "") << what << ": the last editing frame stays on the terminal";
    EXPECT_EQ(testing_support::ReadFile(home_.HostsDir() + "/" + name), kDocument) << what;
  }
  EXPECT_NE(home_.Log().find("[WROTE] configuration file:sales::db.example"), std::string::npos);
}

TEST_F(RenameDialog, OtherKeysEditTheName) {
  rename state = Typed("abc");
  state = Press(state, KeyType::Backspace).first;
  state = Press(state, KeyType::Tab).first;
  state = Press(state, KeyType::Up).first;
  EXPECT_EQ(state.textInput.Value(), "ab");
  EXPECT_FALSE(state.chosen);
}

TEST_F(RenameDialog, APasteGoesIntoTheNameAndConfirmsNothing) {
  rename state = Typed("a");
  // Set by hand, so that the test can see the paste clear it.
  state.reason = "a profile of this name already exists";
  // The carriage return and both escapes are dropped and the printable rest is kept, so "a"
  // becomes "ab[2Jc". The carriage return must not act as Enter.
  auto [pasted, cmd] = state.Update(term::PastedMsg{"b\r\x1b\x1b[2Jc"});
  EXPECT_FALSE(cmd);
  EXPECT_EQ(pasted.textInput.Value(), "ab[2Jc") << "cleaned as the clipboard's text";
  EXPECT_FALSE(pasted.chosen);
  EXPECT_EQ(pasted.reason, "") << "the name it was given for has changed";
}

TEST_F(RenameDialog, RefusesNamesThatAreTakenOrUnusable) {
  testing_support::WriteFile(home_.HostsDir() + "/old", "keep");
  const std::string unusable = "this name cannot be used as a file name";
  const std::string taken = "a profile of this name already exists";
  struct Case {
    std::string name;
    std::string reason;
  };
  // The empty name is refused too: the placeholder on show is never taken as the name.
  const std::vector<Case> cases = {{"", unusable},    {".", unusable},    {"..", unusable},
                                   {"a/b", unusable}, {"../x", unusable}, {"old", taken}};
  for (const Case& c : cases) {
    rename state = Typed(c.name);
    for (bool alt : {false, true}) {
      auto [refused, command] = Press(state, KeyType::Enter, alt);
      EXPECT_FALSE(command) << c.name << ": the dialog stays open";
      EXPECT_FALSE(refused.chosen) << c.name;
      std::string frame = refused.View();
      EXPECT_NE(frame.find("\n" + c.reason + "\n(esc to quit)\n"), std::string::npos) << c.name;
      // The reason goes away at the next key, not at a blink.
      EXPECT_EQ(refused.Update(widgets::BlinkMsg{}).first.reason, c.reason) << c.name;
      EXPECT_EQ(refused.Update(term::KeyMsg{Named(KeyType::Left)}).first.reason, "") << c.name;
    }
    // Enter keeps a refused dialog open, but these keys leave it. Nothing is written, chosen stays
    // false, and the last frame says why.
    for (KeyType kind : {KeyType::Esc, kCtrlC}) {
      auto [left, command] = Press(state, kind);
      EXPECT_TRUE(term::IsQuit(command)) << c.name;
      EXPECT_FALSE(left.chosen) << c.name;
      EXPECT_NE(left.View().find("nothing written: " + c.reason), std::string::npos) << c.name;
    }
  }
  EXPECT_EQ(testing_support::ReadFile(home_.HostsDir() + "/old"), "keep");
  EXPECT_FALSE(testing_support::Exists(home_.path() + "/.vrek/x"));
  EXPECT_FALSE(testing_support::Exists(home_.HostsDir() + "/a"));
  // Checked before the accepted name below, whose save would put a line of this kind in the log.
  EXPECT_EQ(home_.Log().find("[WROTE]"), std::string::npos) << "nothing was written";

  // After a refusal, a free name is accepted.
  rename state = Typed("old");
  state = Press(state, KeyType::Enter).first;
  state = state.Update(term::KeyMsg{Rune("2")}).first;
  auto [done, command] = Press(state, KeyType::Enter);
  EXPECT_TRUE(term::IsQuit(command));
  EXPECT_EQ(testing_support::ReadFile(home_.HostsDir() + "/old2"), kDocument);
}

TEST_F(RenameDialog, AStatusThatCannotBeReadIsRefusedWithTheSystemsReason) {
  // Two letters with 100 combining accents each: within the character limit,
  // past the file system's 255 bytes.
  std::string accented;
  for (const char* letter : {"a", "e"}) {
    accented += letter;
    for (int i = 0; i < 100; ++i) accented += "\u0301";
  }
  // Each letter counts with its accents as one character, so the value is 2 of the 20 allowed. An
  // accent takes two bytes in UTF-8, which makes 2 * (1 + 200) = 402 bytes.
  rename state = Typed(accented);
  ASSERT_EQ(state.textInput.Value(), accented);
  auto [refused, command] = Press(state, KeyType::Enter);
  EXPECT_FALSE(command);
  EXPECT_EQ(refused.reason, "this name cannot be used: file name too long");

  // A hosts path that is a plain file.
  std::filesystem::remove_all(home_.HostsDir());
  testing_support::WriteFile(home_.HostsDir(), "not a directory");
  // The name itself is usable; the lookup fails because its parent is a plain file. Esc still
  // quits, and the reason gets the "nothing written: " prefix.
  auto [left, quit] = Press(Typed("abc"), KeyType::Esc);
  EXPECT_TRUE(term::IsQuit(quit));
  EXPECT_EQ(left.reason, "nothing written: this name cannot be used: not a directory");
  EXPECT_EQ(home_.Log().find("[WROTE]"), std::string::npos) << "nothing was written";
}

// Only the empty name, exactly "." or "..", and names with a slash are refused; other leading
// dots, spaces and dashes pass.
TEST(HostName, Usable) {
  for (const char* name : {"a", "prod db", ".hidden", "...", "a.b", "-x"}) {
    EXPECT_TRUE(cmd::usableName(name)) << name;
  }
  for (const char* name : {"", ".", "..", "/", "a/b", "../x", "x/"}) {
    EXPECT_FALSE(cmd::usableName(name)) << name;
  }
}

}  // namespace
