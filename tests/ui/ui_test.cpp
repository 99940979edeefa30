/*
 * Checks the document viewer's model without a terminal: a key or size message goes into Update,
 * and the offset, command and View that come back are compared with expected values. One golden
 * list of rendered lines, kSampleLines, is the base of the document checks, and Frame cuts the
 * expected screens out of it, so a change to the sample document or its rendering shifts most
 * expectations here. Models are built fresh and placed at an offset directly, so cases don't
 * depend on each other. Tests of logged keys read the log back through the fixture's home_, and
 * the last test runs the whole screen function in a child process.
 */
#include "ui/ui.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "colour/colour.hpp"
#include "markdown/renderer.hpp"
#include "support/keys.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "term/renderer.hpp"
#include "ui/sample.hpp"

namespace {

using testing_support::kLogHeading;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::TempDir;

// The leading newline ends the last document row and the trailing one leaves an empty row below
// the help, so a frame takes two rows more than the viewport: 20 + 2 = 22.
constexpr const char* kHelp = "\n  \u2191/\u2193: Navigate \u2022 q: Quit\n";

// The rendered sample document, line by line: its line count L is 39.
const std::vector<std::string> kSampleLines = {
    "",
    "  Today\u2019s Menu",
    "",
    "  NAME            \u2502 PRICE \u2502 NOTES",
    "  \u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u253c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u253c"
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500",
    "  Lamb shoulder   \u2502 $26   \u2502 slow-roasted with nonna\u2019s",
    "                  \u2502       \u2502 herbs",
    "  Beetroot salad  \u2502 $12   \u2502 vegan",
    "  Pumpkin soup    \u2502 $9    \u2502 served with rye bread",
    "  Pan-fried perch \u2502 $22   \u2502 lake catch, lemon butter",
    "",
    "  Seasonal Dishes",
    "",
    "  NAME               \u2502 PRICE \u2502 NOTES",
    "  "
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u253c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u253c"
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500",
    "  Wild mushroom tart \u2502 $16   \u2502 foraged nearby",
    "  Asparagus gratin   \u2502 $15   \u2502 spring only",
    "  Venison stew       \u2502 $24   \u2502 with juniper",
    "",
    "  Desserts",
    "",
    "  NAME              \u2502 PRICE \u2502 NOTES",
    "  \u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u253c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u253c"
    "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
    "\u2500\u2500\u2500\u2500\u2500\u2500",
    "  Plum crumble      \u2502 $8    \u2502 the baker's favourite",
    "  Honey panna cotta \u2502 $7    \u2502 with lavender",
    "  Chocolate torte   \u2502 $9    \u2502 gluten free",
    "",
    "  Every dish is made in-house by our chef, Marta, with vegetables from the",
    "  valley farms and fish landed at the harbour at dawn.",
    "",
    "  Famous guests who dined here:",
    "",
    "  [\u2713] Orla Finnegan",
    "  [\u2713] Tomasz Wierzba",
    "  [ ] Priya Raman (booked for next Friday)",
    "",
    "  Bon app\u00e9tit!",
    "",
    "",
};
constexpr int kBottom = 18;  // max(0, 39 - 21)

// Turns a readable key name into the message Update takes. Named, ctrl and alt keys come from the
// table; any other name becomes a rune key with the name as its text, which is how "k", " " and
// "J" work. A new named key must therefore be added to the table, or it would be sent as plain
// text.
term::Msg KeyOf(const std::string& name) {
  using testing_support::Ctrl;
  using testing_support::Named;
  using testing_support::Rune;
  static const std::vector<std::pair<std::string, term::Key>> keys = {
      {"up", Named(term::KeyType::Up)},
      {"down", Named(term::KeyType::Down)},
      {"pgup", Named(term::KeyType::PgUp)},
      {"pgdown", Named(term::KeyType::PgDown)},
      {"ctrl+c", Ctrl('c')},
      {"ctrl+d", Ctrl('d')},
      {"ctrl+u", Ctrl('u')},
      {"esc", Named(term::KeyType::Esc)},
      {"enter", Named(term::KeyType::Enter)},
      {"alt+j", Rune("j", true)},
      {"alt+q", Rune("q", true)},
  };
  for (const auto& [key_name, key] : keys) {
    if (key_name == name) return term::KeyMsg{key};
  }
  return term::KeyMsg{Rune(name)};
}

// A function that returns a value can't use ASSERT_TRUE, so a failed build is recorded with
// EXPECT_TRUE and an empty example is returned; the test then goes on and its later checks fail
// too.
ui::example Built() {
  sys::Result<ui::example> made = ui::newExample(colour::Profile::None);
  EXPECT_TRUE(made) << made.error();
  return made ? *std::move(made) : ui::example{};
}

// Sets the offset directly, without going through Update, so nothing here clamps it; callers pass
// offsets from 0 to kBottom.
ui::example At(int offset) {
  ui::example model = Built();
  model.viewport.offset = offset;
  return model;
}

// The `rows` rows from `offset` and the help line.
std::string Frame(int offset, int rows = 20) {
  std::string out;
  for (int i = offset; i < offset + rows; ++i) out += (i > offset ? "\n" : "") + kSampleLines[static_cast<size_t>(i)];
  return out + ui::helpView(colour::Profile::None);
}

TEST(SampleTest, TheDocumentIsTheMenuOfTheDay) {
  // The length catches an insertion or removal in the middle, which the checks of both ends would
  // miss.
  EXPECT_EQ(ui::kSampleDocument.size(), 1185u);
  EXPECT_TRUE(ui::kSampleDocument.starts_with("\nToday\u2019s Menu\n| Name "));
  EXPECT_TRUE(ui::kSampleDocument.ends_with("\n\nBon app\u00e9tit!\n"));
}

TEST(SampleTest, RendersToTheGoldenText) {
  markdown::Renderer renderer{markdown::Style{}};
  sys::Result<std::string> out = renderer.Render(ui::kSampleDocument);
  ASSERT_TRUE(out) << out.error();
  std::string want;
  // Joined without a final newline, so the two empty strings at the end of kSampleLines stand for
  // the two newlines that follow the last text.
  for (size_t i = 0; i < kSampleLines.size(); ++i) want += (i ? "\n" : "") + kSampleLines[i];
  EXPECT_EQ(*out, want);
}

using ExampleTest = testing_support::TempHomeTest;

// No size message has been sent yet, so these are the values the model is built with.
TEST_F(ExampleTest, StartsAtTheTopOfTheRenderedDocument) {
  ui::example model = Built();
  EXPECT_EQ(model.viewport.width, 78);
  EXPECT_EQ(model.viewport.height, 20);
  EXPECT_EQ(model.viewport.offset, 0);
  EXPECT_EQ(model.viewport.lines, kSampleLines);
  EXPECT_FALSE(model.Init());
  EXPECT_EQ(model.View(), Frame(0));
}

// Steps are 1 for a line, 10 for half a page and 20 for a page, then clamped to 0..18: ctrl+d from
// 9 would reach 19 and stops at 18, and u from 9 would reach -1 and stops at 0.
TEST_F(ExampleTest, KeysMoveTheOffsetClampedAtBothEnds) {
  struct Case {
    const char* key;
    int from;
    int to;
  } cases[] = {
      // At the top nothing moves up.
      {"up", 0, 0},
      {"k", 0, 0},
      {"pgup", 0, 0},
      {"b", 0, 0},
      {"u", 0, 0},
      {"ctrl+u", 0, 0},
      {"down", 0, 1},
      {"j", 0, 1},
      {"pgdown", 0, kBottom},
      {" ", 0, kBottom},
      {"f", 0, kBottom},
      {"d", 0, 10},
      {"ctrl+d", 0, 10},
      // In the middle.
      {"up", 9, 8},
      {"k", 9, 8},
      {"down", 9, 10},
      {"j", 9, 10},
      {"u", 9, 0},
      {"ctrl+u", 12, 2},
      {"d", 5, 15},
      {"ctrl+d", 9, kBottom},
      {"pgup", 9, 0},
      {"b", 9, 0},
      {"pgdown", 9, kBottom},
      // At the bottom offset nothing moves down.
      {"down", kBottom, kBottom},
      {"j", kBottom, kBottom},
      {"pgdown", kBottom, kBottom},
      {" ", kBottom, kBottom},
      {"f", kBottom, kBottom},
      {"d", kBottom, kBottom},
      {"ctrl+d", kBottom, kBottom},
      {"up", kBottom, kBottom - 1},
      {"b", kBottom, 0},
      // Keys that do nothing.
      {"esc", 9, 9},
      {"alt+j", 9, 9},
      {"alt+q", 9, 9},
      {"enter", 9, 9},
      {"x", 9, 9},
      {"J", 9, 9},
  };
  for (const Case& c : cases) {
    auto [next, cmd] = At(c.from).Update(KeyOf(c.key));
    EXPECT_EQ(next.viewport.offset, c.to) << '"' << c.key << "\" from " << c.from;
    EXPECT_FALSE(cmd) << c.key;
    // The drawn rows are compared as well as the offset, so a view that didn't follow its offset
    // would fail.
    EXPECT_EQ(next.View(), Frame(c.to)) << c.key;
  }
}

TEST_F(ExampleTest, QuitKeysLogAndQuit) {
  for (const char* key : {"q", "ctrl+c"}) {
    auto [next, cmd] = At(5).Update(KeyOf(key));
    EXPECT_TRUE(term::IsQuit(cmd)) << key;
    EXPECT_EQ(next.viewport.offset, 5);
  }
  std::string log = home_.Log();
  // MatchesRegex must match the whole log, so each of the two keys adds exactly one entry and
  // nothing else is written.
  EXPECT_THAT(log, ::testing::MatchesRegex("(" + kLogHeading + "\\[LOG\\] quitting gui\n){2}"));
}

TEST_F(ExampleTest, TheAKeyLogsEachPressAndChangesNothing) {
  ui::example model = At(7);
  for (int i = 0; i < 2; ++i) {
    auto [next, cmd] = model.Update(KeyOf("a"));
    EXPECT_FALSE(cmd);
    EXPECT_EQ(next.View(), model.View());
    // The second press goes to the model the first one returned, so a change that built up over
    // presses would show.
    model = next;
  }
  EXPECT_THAT(home_.Log(),
              ::testing::MatchesRegex("(" + kLogHeading + "\\[LOG\\] ui update function responding as expected\n){2}"));
}

TEST_F(ExampleTest, WindowSizeChangesTheWidthOnlyWhereTheFrameFits) {
  // A type local to this test, so the model can't have a case for it; such a message must leave
  // the frame as it was.
  struct Other {};
  // 22 is the smallest terminal that holds the full frame of 20 rows, the help line and the empty
  // row; at 30 the height still stays 20.
  for (int rows : {22, 30}) {
    ui::example model = At(3);
    auto [resized, cmd] = model.Update(term::WindowSizeMsg{120, rows});
    EXPECT_FALSE(cmd);
    EXPECT_EQ(resized.viewport.width, 120);
    EXPECT_EQ(resized.viewport.height, 20);
    EXPECT_EQ(resized.View(), Frame(3));
    auto [same, none] = resized.Update(term::Msg(Other{}));
    EXPECT_FALSE(none);
    EXPECT_EQ(same.View(), Frame(3));
  }
}

// The frame as the terminal shows it: the renderer keeps the last rows of a
// frame taller than the terminal.
std::vector<std::string> Shown(const ui::example& model, int rows) {
  return term::FrameLines(model.View(), term::Size{80, rows});
}

std::vector<std::string> Lines(const std::string& frame) { return term::FrameLines(frame, term::Size{}); }

TEST_F(ExampleTest, AShortTerminalShowsFewerRowsAndEveryOneCanBeReached) {
  struct Case {
    int terminal;  // rows of the terminal
    int rows;      // rows of the viewport
  } cases[] = {{22, 20}, {21, 19}, {12, 10}, {6, 4}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    ui::example model = Built().Update(term::WindowSizeMsg{80, c.terminal}).first;
    // The frame fills the terminal and shows the document from its top.
    EXPECT_EQ(model.View(), Frame(0, c.rows));
    EXPECT_EQ(Shown(model, c.terminal), Lines(Frame(0, c.rows)));

    // Line by line down to the bottom offset, every line but the last (empty)
    // one passes through the view.
    const int bottom = static_cast<int>(kSampleLines.size()) - c.rows - 1;
    // Starts with the rows visible at offset 0; each press of j then adds the one row that scrolls
    // in at the bottom of the viewport, at index rows - 1.
    std::vector<std::string> seen = Shown(model, c.terminal);
    seen.resize(static_cast<size_t>(c.rows));  // the viewport's rows, without the help
    // Two presses more than needed, to show that the offset stops at the bottom. For 12 terminal
    // rows, bottom is 39 - 10 - 1 = 28, so there are 30 presses.
    for (int i = 0; i < bottom + 2; ++i) {
      model = model.Update(KeyOf("j")).first;
      seen.push_back(Shown(model, c.terminal)[static_cast<size_t>(c.rows - 1)]);
    }
    EXPECT_EQ(model.viewport.offset, bottom);
    EXPECT_EQ(model.View(), Frame(bottom, c.rows));
    // Leaves out the repeats from the two extra presses: with ten rows, 10 + 28 = 38 of the 40
    // collected rows are kept, which is every sample line but the last.
    const std::vector<std::string> reached(seen.begin(), seen.begin() + c.rows + bottom);
    EXPECT_EQ(reached, std::vector<std::string>(kSampleLines.begin(), kSampleLines.end() - 1));

    // A page is what the view shows; half a page half of it, at least a line.
    EXPECT_EQ(At(0).Update(term::WindowSizeMsg{80, c.terminal}).first.Update(KeyOf("f")).first.viewport.offset,
              std::min(c.rows, bottom));
    // With one row, 1 / 2 is 0 and the key would do nothing, hence the minimum of one line. No
    // limit at the bottom is needed, since half a page stays above it in all five cases.
    EXPECT_EQ(At(0).Update(term::WindowSizeMsg{80, c.terminal}).first.Update(KeyOf("d")).first.viewport.offset,
              std::max(1, c.rows / 2));
  }
}

TEST_F(ExampleTest, GrowingTheTerminalAgainGivesTheWholeViewBack) {
  ui::example model = Built().Update(term::WindowSizeMsg{80, 12}).first;
  // Pages of ten rows go 10, 20, 28, 28: the third is cut short and the fourth stays.
  for (int i = 0; i < 4; ++i) model = model.Update(KeyOf("pgdown")).first;
  EXPECT_EQ(model.viewport.offset, 28);  // 39 - 10 - 1
  model = model.Update(term::WindowSizeMsg{80, 40}).first;
  EXPECT_EQ(model.viewport.height, 20);
  // Offset 28 suited ten rows; with twenty it would run past the document's end, so the resize
  // itself must pull it back to 18.
  EXPECT_EQ(model.viewport.offset, kBottom);
  EXPECT_EQ(model.View(), Frame(kBottom));
}

TEST_F(ExampleTest, ShortContentStillTakesTwentyRows) {
  ui::example model = Built();
  model.viewport.SetContent("one\ntwo");
  auto [next, cmd] = model.Update(KeyOf("pgdown"));
  EXPECT_EQ(next.viewport.offset, 0);
  // Two lines and 18 newlines make 20 rows, so the help keeps its place however short the content
  // is.
  EXPECT_EQ(next.View(), "one\ntwo" + std::string(18, '\n') + ui::helpView(colour::Profile::None));
}

// The colour sequence opens before the leading newline and closes after the trailing one. With 16
// colours, 241 becomes bright black (90); without colours no escape is written at all.
TEST(HelpViewTest, IsPaintedWholeInColour241) {
  EXPECT_EQ(ui::helpView(colour::Profile::Ansi256), std::string("\x1b[38;5;241m") + kHelp + "\x1b[0m");
  EXPECT_EQ(ui::helpView(colour::Profile::Ansi16), std::string("\x1b[90m") + kHelp + "\x1b[0m");
  EXPECT_EQ(ui::helpView(colour::Profile::None), kHelp);
}

TEST(HelpViewTest, TheFrameIsPaintedForTheScreensProfile) {
  sys::Result<ui::example> made = ui::newExample(colour::Profile::Ansi256);
  ASSERT_TRUE(made) << made.error();
  EXPECT_TRUE(made->View().ends_with(ui::helpView(colour::Profile::Ansi256)));
}

// The child's standard output goes to a file, and its working directory
// holds a folder named "notty".
TEST(GraphicUiDeathTest, AStyleThatCannotBeReadEndsTheProcess) {
  TempDir dir;
  MakeDirs(dir / "notty");
  std::string out_path = dir / "stdout";
  // EXPECT_EXIT runs the block in a child process, so the redirected output and changed directory
  // don't touch the test's own. It can match only standard error, which is why standard output
  // goes to a file. Should chdir fail, the screen isn't started and the missing exit fails the
  // test.
  EXPECT_EXIT(
      {
        int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        if (::chdir(dir.path().c_str()) == 0) ui::GraphicUi({"secret", "host", "db", "user"}, colour::Profile::None);
      },
      ::testing::ExitedWithCode(1), "");
  // Compares the whole file, so the message must be all that reached standard output, with no
  // screen drawing before it.
  EXPECT_EQ(ReadFile(out_path), "could not initialise the screen model: read notty: is a directory\n");
}

}  // namespace
