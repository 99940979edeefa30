// The host chooser's Update and View as plain values: no terminal involved.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "colour/colour.hpp"
#include "loader/host.hpp"
#include "loader/loader.hpp"
#include "support/commands.hpp"
#include "support/keys.hpp"
#include "support/lines.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "term/renderer.hpp"

namespace {

using loader::host;
using term::Key;
using term::KeyType;

using testing_support::Ctrl;
using testing_support::Lines;
using testing_support::Named;

// The message of a key, as the chooser's Update gets it.
term::Msg Message(Key key) { return term::KeyMsg{std::move(key)}; }
term::Msg Message(KeyType type, bool alt = false) { return Message(Named(type, alt)); }
term::Msg RuneMessage(std::string text, bool alt = false) {
  return Message(testing_support::Rune(std::move(text), alt));
}

// Fields not set here keep host's defaults, and the tests count on two of them: a countdown
// starting at 60 and a profile that draws without colour. The choice is not checked against the
// names, so callers pass an index that fits the list.
host Chooser(std::vector<std::string> names, int choice = 0) {
  host m;
  m.t = "choose db to load, \"l\" or enter will load your choice";
  m.choices = std::move(names);
  m.choice = choice;
  return m;
}

::testing::AssertionResult IsTickOfOneSecond(const term::Cmd& cmd) {
  return testing_support::IsTick<loader::tickMsg>(cmd, std::chrono::seconds(1));
}

using ChooserTest = testing_support::TempHomeTest;

// The selection is clamped and does not wrap: with 3 rows, down from 2 stays at 2 and up from 0
// stays at 0. With no rows it must stay at 0 instead of becoming -1. Unbound keys and keys held
// with alt leave it where it was.
TEST_F(ChooserTest, MovesStopAtBothEnds) {
  struct Case {
    int rows, from;
    term::Msg key;
    int to;
  };
  const Case cases[] = {
      {0, 0, RuneMessage("j"), 0},       {0, 0, Message(KeyType::Down), 0},
      {0, 0, RuneMessage("k"), 0},       {0, 0, Message(KeyType::Up), 0},
      {1, 0, RuneMessage("j"), 0},       {1, 0, Message(KeyType::Down), 0},
      {1, 0, RuneMessage("k"), 0},       {3, 0, RuneMessage("j"), 1},
      {3, 1, Message(KeyType::Down), 2}, {3, 2, RuneMessage("j"), 2},
      {3, 2, Message(KeyType::Down), 2}, {3, 2, RuneMessage("k"), 1},
      {3, 1, Message(KeyType::Up), 0},   {3, 0, RuneMessage("k"), 0},
      {3, 0, Message(KeyType::Up), 0},   {3, 1, RuneMessage("x"), 1},
      {3, 1, Message(KeyType::Tab), 1},  {3, 1, RuneMessage("j", true), 1},
      {3, 1, RuneMessage("k", true), 1}, {3, 1, Message(KeyType::Down, true), 1},
  };
  for (const Case& c : cases) {
    // Every row has the same name, so only the index can tell the rows apart.
    host m = Chooser(std::vector<std::string>(static_cast<std::size_t>(c.rows), "db"), c.from);
    auto [next, cmd] = m.Update(c.key);
    EXPECT_EQ(next.choice, c.to) << c.rows << " rows, from " << c.from;
    EXPECT_FALSE(cmd);
    EXPECT_FALSE(next.Quitting);
    EXPECT_EQ(next.tic, 60);  // keys neither reset nor delay the countdown
  }
}

// File stays empty in both halves, since leaving the menu must not look like a choice. The failure
// texts dereference the result of AsKey, so both lists may hold key messages only.
TEST_F(ChooserTest, QuitKeysQuitAndAltVariantsDoNothing) {
  const std::vector<term::Msg> quits = {RuneMessage("q"), Message(KeyType::Esc), Message(Ctrl('c'))};
  for (const term::Msg& key : quits) {
    auto [next, cmd] = Chooser({"a", "b"}).Update(key);
    EXPECT_TRUE(next.Quitting) << term::KeyName(*term::AsKey(key));
    EXPECT_TRUE(term::IsQuit(cmd));
    EXPECT_EQ(next.File, "");
  }
  // The alt form of Ctrl-C is rebuilt from its key type. "Q" is no alt variant; it shows that
  // letters are matched by case.
  const std::vector<term::Msg> ignored = {
      RuneMessage("q", true), Message(KeyType::Esc, true),   Message(Named(Ctrl('c').type, true)),
      RuneMessage("l", true), Message(KeyType::Enter, true), RuneMessage("Q")};
  for (const term::Msg& key : ignored) {
    auto [next, cmd] = Chooser({"a", "b"}).Update(key);
    EXPECT_FALSE(next.Quitting) << term::KeyName(*term::AsKey(key));
    EXPECT_FALSE(cmd);
    EXPECT_EQ(next.File, "");
  }
}

// The choice is 0 here although there is no entry 0, so the handler has to check for an empty list
// before it looks up a name. The menu then simply stays open.
TEST_F(ChooserTest, ChoosingOnAnEmptyListDoesNothing) {
  for (const term::Msg& key : {RuneMessage("l"), Message(KeyType::Enter)}) {
    auto [next, cmd] = Chooser({}).Update(key);
    EXPECT_FALSE(cmd);
    EXPECT_FALSE(next.Quitting);
    EXPECT_EQ(next.File, "");
  }
}

TEST_F(ChooserTest, CountdownTicksOncePerSecondAndEndsAfterZero) {
  // Init supplies the first tick and each update that does not quit supplies the next, so losing
  // one of these commands would stop the countdown.
  EXPECT_TRUE(IsTickOfOneSecond(Chooser({"a"}).Init()));
  struct Case {
    int tic, next;
    bool quits;
  };
  // Zero is still a counted second: the tick at 1 gives 0 and asks for another, and the tick that
  // arrives at 0 quits without going to -1. A countdown from 60 therefore ends on the 61st tick.
  for (const Case& c : {Case{60, 59, false}, Case{1, 0, false}, Case{0, 0, true}}) {
    host m = Chooser({"a", "b"}, 1);
    m.tic = c.tic;
    auto [next, cmd] = m.Update(loader::tickMsg{});
    EXPECT_EQ(next.tic, c.next) << c.tic;
    EXPECT_EQ(next.Quitting, c.quits) << c.tic;
    EXPECT_EQ(next.choice, 1);
    if (c.quits) {
      EXPECT_TRUE(term::IsQuit(cmd));
    } else {
      EXPECT_TRUE(IsTickOfOneSecond(cmd)) << c.tic;
    }
  }
}

TEST_F(ChooserTest, OtherMessagesChangeNothing) {
  host m = Chooser({"a", "b"}, 1);
  // A height of 24 exceeds the nine lines this list needs, so learning the size must not alter the
  // frame.
  auto [after_size, cmd] = m.Update(term::WindowSizeMsg{80, 24});
  EXPECT_FALSE(cmd);
  EXPECT_EQ(after_size.View(), m.View());
  // A paste is no key: not even a line break in it chooses.
  auto [after_paste, paste_cmd] = m.Update(term::PastedMsg{"j\rq"});
  EXPECT_FALSE(paste_cmd);
  EXPECT_EQ(after_paste.View(), m.View());
  // A type local to this test is one the chooser cannot know, so it exercises the fall-through for
  // foreign messages.
  struct Unknown {};
  auto [after_unknown, cmd2] = m.Update(Unknown{});
  EXPECT_FALSE(cmd2);
  EXPECT_EQ(after_unknown.View(), m.View());
}

// The frame for two names with the second selected, painted by `paint`.
template <typename Paint>
std::string TwoNameFrame(Paint paint) {
  // Each coloured run is painted on its own, with its 256-colour number passed as text. The title,
  // the unselected row and the words around the seconds are left unpainted, so the profiles differ
  // only in what `paint` does.
  const std::string dot = paint(" \xE2\x80\xA2 ", "236");
  return "choose db to load, \"l\" or enter will load your choice\n"
         "\n"
         "\n"
         "[ ] staging\n" +
         paint("[x] prod", "212") + "\n\nmenu exits in " + paint("60", "79") + " seconds\n\n" +
         paint("j/k, up/down: select", "241") + dot + paint("enter: choose", "241") + dot +
         paint("q, esc: quit", "241");
}

TEST_F(ChooserTest, DrawsTheNineLineFrameInEveryProfile) {
  const std::string plain = TwoNameFrame([](std::string_view text, std::string_view) { return std::string(text); });
  EXPECT_EQ(Lines(plain).size(), 9u);
  EXPECT_EQ(Chooser({"staging", "prod"}, 1).View(), plain);

  host m = Chooser({"staging", "prod"}, 1);
  m.profile = colour::Profile::Ansi256;
  EXPECT_EQ(m.View(), TwoNameFrame([](std::string_view text, std::string_view number) {
              return "\x1b[38;5;" + std::string(number) + "m" + std::string(text) + "\x1b[0m";
            }));

  m.profile = colour::Profile::Ansi16;
  // Maps each 256-colour number in the frame to its expected 16-colour code, so "212" gives
  // "\x1b[35m". The lookup below does not test for a missing entry: a new number in TwoNameFrame
  // needs a row here too.
  const std::map<std::string, std::string, std::less<>> basic = {
      {"212", "35"}, {"79", "96"}, {"241", "90"}, {"236", "30"}};
  EXPECT_EQ(m.View(), TwoNameFrame([&](std::string_view text, std::string_view number) {
              return "\x1b[" + basic.find(number)->second + "m" + std::string(text) + "\x1b[0m";
            }));
}

// With no rows, the two blank lines below the title meet the one above the countdown, which leaves
// the seven fixed lines.
TEST_F(ChooserTest, EmptyListShowsThreeEmptyLinesAboveTheCountdown) {
  EXPECT_THAT(Lines(Chooser({}).View()),
              ::testing::ElementsAre("choose db to load, \"l\" or enter will load your choice", "", "", "",
                                     "menu exits in 60 seconds", "",
                                     "j/k, up/down: select \xE2\x80\xA2 enter: choose "
                                     "\xE2\x80\xA2 q, esc: quit"));
}

TEST_F(ChooserTest, FarewellIsPlainAndLogsOnce) {
  host m = Chooser({"a"});
  m.profile = colour::Profile::Ansi256;
  auto [quitting, cmd] = m.Update(RuneMessage("q"));
  // The profile is Ansi256, yet the farewell must carry no escape sequence. The log is read after
  // one Update and one View of the quitting state and must hold a single line by then.
  EXPECT_EQ(quitting.View(), "leaving vrek...");
  EXPECT_THAT(home_.Log(), ::testing::MatchesRegex("^" + testing_support::kLogHeading + "\\[LOG\\] leaving vrek\n$"));
  Chooser({"a"}).View();  // the list view logs nothing
  EXPECT_EQ(Lines(home_.Log()).size(), 1u);
}

// Control characters become visible symbols, U+2400 plus the code: a line feed, 0x0A, is drawn as
// U+240A, bytes E2 90 8A. DEL is the exception and becomes U+2421. The C1 control U+009B is
// spelled out as \x9B, and each of the two invalid bytes turns into U+FFFD. Percent signs have to
// come through unchanged, so a name must not be used as a format string.
TEST_F(ChooserTest, NamesAreShownSafelyOnOneRow) {
  struct Case {
    std::string name, row;
  };
  // Some literals are split after a hex escape because the escape would otherwise swallow
  // following characters that are hex digits, such as the "b" after \x8A.
  const Case cases[] = {
      {"100%", "[ ] 100%"},
      {"%s%d%n", "[ ] %s%d%n"},
      {"prod::main", "[ ] prod::main"},
      {"a\nb",
       "[ ] a\xE2\x90\x8A"
       "b"},
      {"\x1b[2Jwipe", "[ ] \xE2\x90\x9B[2Jwipe"},
      {"bell\x07\x7f", "[ ] bell\xE2\x90\x87\xE2\x90\xA1"},
      {"c1\xC2\x9B"
       "31m",
       "[ ] c1\\x9B31m"},
      {"bad\xFF\xC3", "[ ] bad\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Format characters that reorder or hide text show as escapes.
      {"invoice\u202Etxt.exe", "[ ] invoice\\u202Etxt.exe"},
      {"\uFEFFa\u200Bb", "[ ] \\uFEFFa\\u200Bb"},
  };
  for (const Case& c : cases) {
    host m = Chooser({"first", c.name});
    m.t = "title\r\n" + c.name;
    const std::vector<std::string> lines = Lines(m.View());
    // Two names give nine lines, so a tenth would mean that a line break from the name or title
    // got through. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 9u) << c.row;
    // The title is escaped like a row; substr(4) drops the "[ ] " marker to leave the bare escaped
    // name.
    EXPECT_EQ(lines[0], "title\xE2\x90\x8D\xE2\x90\x8A" + c.row.substr(4));
    EXPECT_EQ(lines[4], c.row);
    EXPECT_EQ(m.choices[1], c.name);  // the name itself is kept as it is
  }
}

// The rows block of a list frame: the lines between the title and the countdown.
std::vector<std::string> Rows(const std::string& frame) {
  // Drops the title and two blank lines in front, then the blank, countdown, blank and help lines
  // at the end. The frame must have at least these seven lines, or the iterator range is invalid.
  std::vector<std::string> lines = Lines(frame);
  return {lines.begin() + 3, lines.end() - 4};
}

TEST_F(ChooserTest, ListTallerThanTheTerminalIsWindowedAroundTheSelection) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("db" + std::to_string(i));
  host m = Chooser(names);
  // Ten lines less the seven fixed ones leave three for names.
  m = m.Update(term::WindowSizeMsg{80, 10}).first;  // room for 3 rows
  EXPECT_THAT(Rows(m.View()), ::testing::ElementsAre("[x] db0", "[ ] db1", "[ ] db2"));
  EXPECT_EQ(Lines(m.View()).size(), 10u);

  // Moving inside the window does not scroll; moving past its edge scrolls by one.
  for (int i = 0; i < 3; ++i) m = m.Update(RuneMessage("j")).first;
  EXPECT_THAT(Rows(m.View()), ::testing::ElementsAre("[ ] db1", "[ ] db2", "[x] db3"));
  // Two steps up take the choice from 3 to 1, the top row of the current window, so the same three
  // names stay in view.
  m = m.Update(RuneMessage("k")).first;
  m = m.Update(RuneMessage("k")).first;
  EXPECT_THAT(Rows(m.View()), ::testing::ElementsAre("[x] db1", "[ ] db2", "[ ] db3"));

  // To the far end and back, the selection always shown, the frame always 10 lines.
  for (int i = 0; i < 25; ++i) {
    // The choice starts at 1 and reaches 19 after 18 steps; the remaining seven presses check that
    // nothing moves at the end.
    m = m.Update(Message(KeyType::Down)).first;
    const std::string frame = m.View();
    EXPECT_EQ(Lines(frame).size(), 10u);
    // The line break in the pattern keeps "db1" from matching "db19".
    EXPECT_NE(frame.find("[x] db" + std::to_string(m.choice) + "\n"), std::string::npos);
    EXPECT_EQ(Lines(frame)[0], m.t);
    EXPECT_EQ(Lines(frame)[7], "menu exits in 60 seconds");
  }
  EXPECT_THAT(Rows(m.View()), ::testing::ElementsAre("[ ] db17", "[ ] db18", "[x] db19"));

  // A smaller terminal keeps the selection.
  m = m.Update(term::WindowSizeMsg{80, 9}).first;
  // Height 9 leaves two rows, so the window must give up db17 at its top to keep db19 in view.
  EXPECT_THAT(Rows(m.View()), ::testing::ElementsAre("[ ] db18", "[x] db19"));

  // Room for every row again: drawn whole, exactly as without a window.
  m = m.Update(term::WindowSizeMsg{80, 27}).first;
  host unknown_size = m;
  // Height 0 means that the size is unknown and turns windowing off. At 27 lines, seven fixed plus
  // 20 names, both ways must draw the same frame.
  unknown_size.height = 0;
  EXPECT_EQ(Rows(m.View()).size(), 20u);
  EXPECT_EQ(m.View(), unknown_size.View());
}

TEST_F(ChooserTest, TerminalShorterThanTheFixedLinesStillShowsTheSelectedRow) {
  // What the terminal shows of the frame: down to five rows its last rows
  // hold the selected row; below that the frame starts at it.
  const std::string help = "j/k, up/down: select \xE2\x80\xA2 enter: choose \xE2\x80\xA2 q, esc: quit";
  struct Case {
    int height;
    std::vector<std::string> last_rows;
  };
  // The selected row and the lines from there to the help text make five. At height 5 they all
  // fit; at 4 the help line is lost, at 3 the blank above it as well, and at 1 only the selected
  // row remains. The unselected db2 below it is left out each time.
  const Case cases[] = {
      {5, {"[x] db1", "", "menu exits in 60 seconds", "", help}},
      {4, {"[x] db1", "", "menu exits in 60 seconds", ""}},
      {3, {"[x] db1", "", "menu exits in 60 seconds"}},
      {1, {"[x] db1"}},
  };
  for (const Case& c : cases) {
    host m = Chooser({"db0", "db1", "db2"}, 1);
    m = m.Update(term::WindowSizeMsg{80, c.height}).first;
    EXPECT_EQ(term::FrameLines(m.View(), term::Size{80, c.height}), c.last_rows) << c.height << " rows";
  }
  // With no rows at all there is no selected row to keep.
  host empty = Chooser({});
  // Height 2 is far less than the seven fixed lines, yet the frame must come out whole, as it does
  // before any size is known.
  empty = empty.Update(term::WindowSizeMsg{80, 2}).first;
  EXPECT_EQ(empty.View(), Chooser({}).View());
}

}  // namespace
