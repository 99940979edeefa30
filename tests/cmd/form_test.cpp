#include "cmd/form.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/commands.hpp"
#include "support/keys.hpp"
#include "support/lines.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"
#include "term/renderer.hpp"
#include "unicode/line_width.hpp"

namespace {

using cmd::model;
using term::Key;
using term::KeyType;
using testing_support::kOff;
using testing_support::kRev;
using testing_support::Named;

std::pair<model, term::Cmd> Press(const model& m, const Key& key) { return m.Update(term::KeyMsg{key}); }

// Types `text` one character (code point) at a time.
model Type(model m, const std::string& text) {
  for (const Key& key : testing_support::Typing(text)) m = Press(m, key).first;
  return m;
}

// The form with the focus moved to `index` by tabbing from the start.
model At(int index, colour::Profile profile = colour::Profile::None) {
  model m = cmd::initialModel(profile);
  for (int i = 0; i < index; ++i) {
    m = Press(m, Named(KeyType::Tab)).first;
  }
  return m;
}

// The index of the one input that is focused and has the focused prompt and
// text colour; -1 when none is; -2 when the state is inconsistent.
int FocusedInput(const model& m) {
  const cmd::formStyle& style = cmd::styleFor(m.profile);
  int found = -1;
  auto inputs = m.inputs();
  for (int i = 0; i < 5; ++i) {
    const widgets::TextInput& input = *inputs[static_cast<std::size_t>(i)];
    bool on =
        input.Focused() && input.CursorShown() && input.prompt == style.focusedPrompt && input.text_colour == "205";
    bool off =
        !input.Focused() && !input.CursorShown() && input.prompt == style.blurredPrompt && input.text_colour.empty();
    if (on && found == -1) {
      found = i;
    } else if (!off) {
      return -2;
    }
  }
  return found;
}

using EntryForm = testing_support::TempHomeTest;

TEST_F(EntryForm, StartState) {
  model m = cmd::initialModel(colour::Profile::None);
  EXPECT_EQ(m.index, 0);
  EXPECT_EQ(FocusedInput(m), 0);
  EXPECT_EQ(m.submitButton, cmd::styleFor(colour::Profile::None).blurredSubmitButton);
  EXPECT_EQ(m.secret.echo, widgets::EchoMode::Masked);
  EXPECT_EQ(m.dbFileName.echo, widgets::EchoMode::Normal);
  for (const widgets::TextInput* input : m.inputs()) {
    EXPECT_EQ(input->char_limit, 0);
    EXPECT_EQ(input->placeholder_colour, "240");
    EXPECT_EQ(input->blink_interval, std::chrono::milliseconds(600));
  }

  term::Cmd init = m.Init();
  const auto* batch = std::get_if<term::BatchCmd>(&init.action);
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->cmds.size(), 5u);
  for (const term::Cmd& blink : batch->cmds) {
    EXPECT_TRUE(testing_support::IsTick<widgets::BlinkMsg>(blink, std::chrono::milliseconds(600)));
  }
}

TEST_F(EntryForm, FocusMoves) {
  struct Case {
    int start;
    Key key;
    int index;  // afterwards; the focused input is the same, or none at 5
  };
  const std::vector<Case> cases = {
      {0, Named(KeyType::Tab), 1},         {0, Named(KeyType::Down), 1},     {0, Named(KeyType::Enter), 1},
      {3, Named(KeyType::Enter), 4},       {4, Named(KeyType::Enter), 5},    {4, Named(KeyType::Tab), 5},
      {5, Named(KeyType::Tab), 0},         {5, Named(KeyType::Down), 0},     {0, Named(KeyType::Up), 5},
      {0, Named(KeyType::ShiftTab), 5},    {5, Named(KeyType::Up), 4},       {2, Named(KeyType::ShiftTab), 1},
      {2, Named(KeyType::Enter, true), 2}, {2, Named(KeyType::Up, true), 2}, {2, Named(KeyType::Tab, true), 2},
      {2, Named(KeyType::Esc), 2},         {5, Named(KeyType::Esc), 5},      {5, Named(KeyType::Enter, true), 5},
  };
  const cmd::formStyle& style = cmd::styleFor(colour::Profile::Ansi256);
  for (const Case& c : cases) {
    std::string what = "from " + std::to_string(c.start) + " with " + term::KeyName(c.key);
    auto [after, command] = Press(At(c.start, colour::Profile::Ansi256), c.key);
    EXPECT_EQ(after.index, c.index) << what;
    EXPECT_EQ(FocusedInput(after), c.index == 5 ? -1 : c.index) << what;
    EXPECT_EQ(after.submitButton, c.index == 5 ? style.focusedSubmitButton : style.blurredSubmitButton) << what;
    EXPECT_FALSE(command) << what << ": a focus move starts no command";
  }
}

TEST_F(EntryForm, CtrlCQuitsAnywhereWithoutChange) {
  for (int index = 0; index <= 5; ++index) {
    model m = Type(At(index), "x");
    auto [after, command] = Press(m, testing_support::Ctrl('c'));
    EXPECT_TRUE(term::IsQuit(command)) << index;
    EXPECT_EQ(after.View(), m.View()) << index;
  }
}

TEST_F(EntryForm, TypingGoesToTheFocusedInputOnly) {
  model m = Type(At(0), "db1");
  m = Type(Press(m, Named(KeyType::Tab)).first, "h");
  EXPECT_EQ(m.dbFileName.Value(), "db1");
  EXPECT_EQ(m.hostName.Value(), "h");
  EXPECT_EQ(m.dbName.Value(), "");

  // On the button nothing changes, whatever is typed.
  model on_button = At(5);
  model typed = Type(on_button, "q j");
  typed = Press(typed, Named(KeyType::Backspace)).first;
  for (const widgets::TextInput* input : typed.inputs()) {
    EXPECT_EQ(input->Value(), "");
  }
  EXPECT_EQ(typed.View(), on_button.View());
}

TEST_F(EntryForm, APasteOfSeveralLinesStaysInTheFocusedInputAndSubmitsNothing) {
  model m = Type(At(1), "h");
  auto [pasted, cmd] = m.Update(term::PastedMsg{"one\rtwo\nthree\r\n\tfour\r"});
  EXPECT_FALSE(cmd);
  EXPECT_EQ(FocusedInput(pasted), 1) << "no line break acted as enter or tab";
  EXPECT_EQ(pasted.hostName.Value(), "honetwothree four");
  for (const widgets::TextInput* input : {&pasted.dbFileName, &pasted.dbName, &pasted.userName, &pasted.secret}) {
    EXPECT_EQ(input->Value(), "");
  }
  // On the button a paste does nothing, enter least of all.
  model on_button = At(5);
  auto [after, button_cmd] = on_button.Update(term::PastedMsg{"x\r"});
  EXPECT_FALSE(button_cmd);
  EXPECT_EQ(after.View(), on_button.View());
}

TEST_F(EntryForm, FramePlain) {
  model m = cmd::initialModel(colour::Profile::None);
  std::string want = std::string("\n") + "> " + kRev + "d" + kOff + "atabase file name (no spaces)\n" + "> hostname\n" +
                     "> database name on host\n" + "> username\n" + "> secret\n" + "\n" + "[ Submit ]\n";
  EXPECT_EQ(m.View(), want);
  EXPECT_EQ(At(5).View(),
            "\n> database file name (no spaces)\n> hostname\n> database name on host\n"
            "> username\n> secret\n\n[ Submit ]\n");
}

TEST_F(EntryForm, FrameInColour) {
  struct Case {
    colour::Profile profile;
    std::string grey;  // the sequences of the blur colour 240 and the focus colour 205
    std::string pink;
  };
  const std::vector<Case> cases = {
      {colour::Profile::Ansi256, "38;5;240", "38;5;205"},
      {colour::Profile::TrueColor, "38;5;240", "38;5;205"},
      {colour::Profile::Ansi16, "90", "35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("profile " + std::to_string(static_cast<int>(c.profile)));
    auto grey = [&](const std::string& text) { return "\x1b[" + c.grey + "m" + text + "\x1b[0m"; };
    auto pink = [&](const std::string& text) { return "\x1b[" + c.pink + "m" + text + "\x1b[0m"; };
    model m = cmd::initialModel(c.profile);
    // A placeholder's first letter is its input's cursor cell, never grey.
    std::string want = "\n" + pink("> ") + kRev + "d" + kOff + grey("atabase file name (no spaces)") + "\n" + "> h" +
                       grey("ostname") + "\n" + "> d" + grey("atabase name on host") + "\n" + "> u" + grey("sername") +
                       "\n" + "> s" + grey("ecret") + "\n\n" + "[ " + grey("Submit") + " ]\n";
    EXPECT_EQ(m.View(), want);
    // While the focused input's cursor blinks off, that cell is in its pink.
    std::string blinked = m.Update(widgets::BlinkMsg{}).first.View();
    EXPECT_EQ(blinked.substr(0, blinked.find('\n', 1)),
              "\n" + pink("> ") + pink("d") + grey("atabase file name (no spaces)"));

    // Typed text in the focused input is pink around the cursor cell.
    model typed = Type(m, "ab");
    EXPECT_EQ(typed.View().substr(0, typed.View().find('\n', 1)), "\n" + pink("> ") + pink("ab") + kRev + " " + kOff);

    // On the button, the button is pink and every prompt plain.
    std::string on_button = At(5, c.profile).View();
    EXPECT_NE(on_button.find("[ " + pink("Submit") + " ]\n"), std::string::npos);
    EXPECT_EQ(on_button.find("\x1b[" + c.pink + "m> "), std::string::npos);
  }
}

TEST_F(EntryForm, SecretIsMaskedPerColumn) {
  model m = Type(At(4), "xq中");
  EXPECT_EQ(m.secret.Value(), "xq中");
  std::string frame = m.View();
  EXPECT_NE(frame.find(std::string("\n> ****") + kRev + " " + kOff + "\n"), std::string::npos) << frame;
  EXPECT_EQ(frame.find("xq"), std::string::npos);
}

TEST_F(EntryForm, BlinkChainsLiveOnlyWhileAnInputHasTheFocus) {
  model m = At(0);
  auto [blinked, command] = m.Update(widgets::BlinkMsg{});
  EXPECT_FALSE(blinked.dbFileName.CursorShown());
  const auto* batch = std::get_if<term::BatchCmd>(&command.action);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->cmds.size(), 1u) << "only the focused input asks for the next blink";

  auto [on_button, none] = At(5).Update(widgets::BlinkMsg{});
  EXPECT_FALSE(none) << "with the button focused, the chain ends";
  // An input focused afterwards shows a steady cursor.
  model back = Press(on_button, Named(KeyType::Tab)).first;
  EXPECT_TRUE(back.dbFileName.CursorShown());
}

TEST_F(EntryForm, WindowSizeChangesNothing) {
  model m = Type(At(1), "host");
  auto [after, command] = m.Update(term::WindowSizeMsg{40, 10});
  EXPECT_EQ(after.View(), m.View());
  EXPECT_FALSE(command);
}

// The text of the focused row: an input's line, or the button.
// The focused input's or button's row as the renderer draws it, with the
// default attributes at its ends.
std::string FocusedRow(const model& m) {
  const std::string row =
      m.index == cmd::kSubmitIndex ? m.submitButton : m.inputs()[static_cast<std::size_t>(m.index)]->View();
  return term::FrameLines(row, term::Size{}).front();
}

TEST_F(EntryForm, AShortTerminalKeepsTheFocusedRowOnScreen) {
  // The whole frame takes 9 rows: an empty one, the five inputs, an empty
  // one, the button and the empty row after its line break.
  for (int rows = 1; rows <= 12; ++rows) {
    for (int index = 0; index <= cmd::kSubmitIndex; ++index) {
      SCOPED_TRACE(std::to_string(rows) + " rows, focus on " + std::to_string(index));
      const model tall = Type(At(index), index == cmd::kSubmitIndex ? "" : "typed");
      const model m = tall.Update(term::WindowSizeMsg{80, rows}).first;
      // What the terminal shows of the frame: the renderer keeps its last rows.
      const std::vector<std::string> shown = term::FrameLines(m.View(), term::Size{80, rows});
      const std::vector<std::string> whole = term::FrameLines(tall.View(), term::Size{});
      ASSERT_EQ(whole.size(), 9u);
      if (rows >= 9) {
        EXPECT_EQ(m.View(), tall.View());
        continue;
      }
      // The terminal is full, with rows of the form in their order, the
      // focused one among them.
      ASSERT_EQ(shown.size(), static_cast<std::size_t>(rows));
      const auto first = std::search(whole.begin(), whole.end(), shown.begin(), shown.end());
      EXPECT_NE(first, whole.end()) << m.View();
      EXPECT_NE(std::find(shown.begin(), shown.end(), FocusedRow(m)), shown.end()) << m.View();
    }
  }
  // Where the last rows hold the focused one, the frame is as on a tall
  // terminal; above them, it starts at the focused row.
  EXPECT_EQ(At(3).Update(term::WindowSizeMsg{80, 6}).first.View(), At(3).View());
  EXPECT_EQ(At(0).Update(term::WindowSizeMsg{80, 6}).first.View(),
            "> " + std::string(kRev) + "d" + kOff +
                "atabase file name (no spaces)\n> hostname\n> database name on host\n> username\n> secret\n");
}

TEST_F(EntryForm, LinesWiderThanTheTerminalShowTheTextAroundTheCursor) {
  // Window sizes reach every input: the focused one shows the end of its
  // long text with the cursor, a blurred one the start of its text.
  const std::string name(30, 'n');
  model m = Type(At(0), name);
  m = m.Update(term::WindowSizeMsg{12, 10}).first;
  m = Type(Press(m, Named(KeyType::Tab)).first, "abcdefghijklmnop");
  const std::vector<std::string> lines = testing_support::Lines(m.View());
  EXPECT_EQ(lines[1], "> nnnnnnnnnn");
  EXPECT_EQ(lines[2], std::string("> hijklmnop") + kRev + " " + kOff);
  // The whole texts are kept, and moving the old state in gives what a copy gives.
  EXPECT_EQ(m.dbFileName.Value(), name);
  EXPECT_EQ(m.hostName.Value(), "abcdefghijklmnop");
  const model copy = m;
  auto [moved, cmd] = model(m).Update(term::KeyMsg{testing_support::Rune("q")});
  EXPECT_EQ(moved.View(), copy.Update(term::KeyMsg{testing_support::Rune("q")}).first.View());
  EXPECT_EQ(m.View(), copy.View());
}

// An input left with its cursor anywhere shows its whole text once the focus
// moves on, in a terminal of any width its text fits, and no more columns
// than the terminal has.
TEST_F(EntryForm, AnInputLeftShowsItsWholeTextWhereverItsCursorStood) {
  struct Case {
    const char* what;
    int width;  // 0: no size message yet
    std::string text;
    std::vector<Key> keys;  // after the typing
  } cases[] = {
      {"the cursor taken home", 0, "abc", {Named(KeyType::Home)}},
      {"the cursor taken home, 80 columns", 80, "abc", {Named(KeyType::Home)}},
      {"the cursor left inside", 80, "abc", {Named(KeyType::Left), Named(KeyType::Left)}},
      {"the cursor at the end", 80, "abc", {}},
      {"a text that just fits, the cursor at the end", 12, "nnnnnnnnnn", {}},
      {"a text that just fits, the cursor home", 12, "nnnnnnnnnn", {Named(KeyType::Home)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model m = At(0);
    if (c.width > 0) m = m.Update(term::WindowSizeMsg{c.width, 24}).first;
    m = Type(m, c.text);
    for (const Key& key : c.keys) m = Press(m, key).first;
    m = Press(m, Named(KeyType::Tab)).first;
    const std::vector<std::string> lines = testing_support::Lines(m.View());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find_last_not_of(' ') + 1), "> " + c.text);
    if (c.width > 0) {
      EXPECT_LE(unicode::LineWidth(lines[1]), c.width);
    }
  }
}

TEST_F(EntryForm, SubmitOnAFreeNameWritesAndQuits) {
  model m = Type(At(0), "prod");
  m = Type(Press(m, Named(KeyType::Tab)).first, "db.example");
  m = Type(Press(m, Named(KeyType::Tab)).first, "sales");
  m = Type(Press(m, Named(KeyType::Tab)).first, "ann");
  m = Type(Press(m, Named(KeyType::Tab)).first, "s<&>");
  m = Press(m, Named(KeyType::Enter)).first;
  ASSERT_EQ(m.index, 5);
  auto [after, command] = Press(m, Named(KeyType::Enter));
  EXPECT_TRUE(term::IsQuit(command));
  EXPECT_EQ(testing_support::ReadFile(home_.HostsDir() + "/prod"),
            "{\n \"secret\": \"s\\u003c\\u0026\\u003e\",\n \"hostname\": \"db.example\",\n"
            " \"databaseName\": \"sales\",\n \"username\": \"ann\"\n}");
}

}  // namespace
