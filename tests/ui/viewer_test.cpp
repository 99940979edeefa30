// The viewer screen as a person meets it: run on a terminal, scrolled with
// keys, left with q; and its two ways of failing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/lines.hpp"
#include "support/process.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_session.hpp"

namespace {

using testing_support::Lines;
using testing_support::MakeDirs;
using testing_support::RunProcess;
using testing_support::TempHome;
using testing_support::TmuxSession;
using testing_support::VrekEnv;

// Waits until screen row `index` reads `want`; the rows seen last.
std::vector<std::string> WaitForRow(TmuxSession& tmux, size_t index, const std::string& want) {
  std::vector<std::string> rows;
  tmux.WaitUntil(
      [&](const std::string& screen) {
        rows = Lines(screen);
        return rows.size() > index && rows[index] == want;
      },
      std::chrono::seconds(5));
  return rows;
}

TEST(ViewerTest, ShowsTwentyRowsAndTheHelpAndScrollsUntilQ) {
  TempHome home;
  TmuxSession tmux({VIEWER_MAIN}, VrekEnv(home.path()), 30, 80);
  ASSERT_TRUE(tmux.WaitForScreen("Navigate")) << tmux.Screen();
  std::vector<std::string> rows = Lines(tmux.Screen());
  ASSERT_GE(rows.size(), 21u) << tmux.Screen();
  EXPECT_EQ(rows[0], "");  // the document's first line
  EXPECT_EQ(rows[1], "  Today\u2019s Menu");
  EXPECT_EQ(rows[19], "  Desserts");
  EXPECT_EQ(rows[20], "  \u2191/\u2193: Navigate \u2022 q: Quit");

  tmux.SendKeys({"j"});
  rows = WaitForRow(tmux, 0, "  Today\u2019s Menu");
  EXPECT_EQ(rows[0], "  Today\u2019s Menu") << tmux.Screen();
  tmux.SendKeys({"G", "Escape", "M-j", "End"});  // none of these moves or ends the screen
  tmux.SendKeys({"d"});                          // half a page, from 1 to 11
  rows = WaitForRow(tmux, 0, "  Seasonal Dishes");
  EXPECT_EQ(rows[0], "  Seasonal Dishes") << tmux.Screen();
  tmux.SendKeys({"Space"});  // a page, stopped at the bottom offset 18
  rows = WaitForRow(tmux, 1, "  Desserts");
  EXPECT_EQ(rows[1], "  Desserts") << tmux.Screen();
  EXPECT_EQ(rows[18], "  Bon app\u00e9tit!") << tmux.Screen();
  EXPECT_EQ(rows[19], "");  // the empty line before the last, which stays below
  EXPECT_EQ(rows[20], "  \u2191/\u2193: Navigate \u2022 q: Quit");

  tmux.SendKeys({"q"});
  EXPECT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("viewer ended"), std::string::npos) << tmux.Screen();
  EXPECT_THAT(home.Log(), ::testing::EndsWith("[LOG] quitting gui\n"));
}

TEST(ViewerTest, OnATwelveRowTerminalEveryRowOfTheDocumentCanBeReached) {
  // Ten rows of the document, the help line and the empty row below it.
  TempHome home;
  TmuxSession tmux({VIEWER_MAIN}, VrekEnv(home.path()), 12, 80);
  // The first frame is made before the window's size is known, and the
  // terminal shows its last rows: the frame for twelve rows replaces it.
  std::vector<std::string> rows = WaitForRow(tmux, 1, "  Today\u2019s Menu");
  ASSERT_GE(rows.size(), 11u) << tmux.Screen();
  EXPECT_EQ(rows[10], "  \u2191/\u2193: Navigate \u2022 q: Quit") << tmux.Screen();
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "  Today\u2019s Menu") << tmux.Screen();
  EXPECT_EQ(rows[3], "  NAME            \u2502 PRICE \u2502 NOTES") << tmux.Screen();

  tmux.SendKeys({"Space", "Space", "Space"});  // pages of ten rows, to the bottom offset 28
  rows = WaitForRow(tmux, 8, "  Bon app\u00e9tit!");
  EXPECT_EQ(rows[8], "  Bon app\u00e9tit!") << tmux.Screen();
  EXPECT_EQ(rows[10], "  \u2191/\u2193: Navigate \u2022 q: Quit") << tmux.Screen();

  tmux.SendKeys({"b", "b", "b"});  // and back to the top
  rows = WaitForRow(tmux, 1, "  Today\u2019s Menu");
  EXPECT_EQ(rows[1], "  Today\u2019s Menu") << tmux.Screen();
  tmux.SendKeys({"q"});
  EXPECT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
}

TEST(ViewerTest, OnAShortTerminalEvenTheFirstFrameShowsTheTopOfTheDocument) {
  // Were the first frame made for twenty rows, the terminal would show its
  // bottom (the second table) until the window's size came.
  TempHome home;
  testing_support::PtySession pty({VIEWER_MAIN}, VrekEnv(home.path()), 12, 80);
  ASSERT_TRUE(pty.WaitFor("Navigate")) << pty.Output();
  pty.Send("q");
  EXPECT_EQ(pty.Wait(), 0);
  EXPECT_THAT(pty.Output(), ::testing::HasSubstr("Today\u2019s Menu"));
  EXPECT_THAT(pty.Output(), ::testing::Not(::testing::HasSubstr("Venison stew"))) << pty.Output();
}

TEST(ViewerTest, WithoutATerminalTheRunFailsWithStatusOne) {
  TempHome home;
  testing_support::ProcessResult result = RunProcess({VIEWER_MAIN}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out, ::testing::MatchesRegex("Bummer, there's been an error: .+\n"));
}

TEST(ViewerTest, AnUnreadableStyleFailsBeforeTheScreenStarts) {
  TempHome home;
  MakeDirs(home / "work/notty");
  testing_support::ProcessResult result = RunProcess({VIEWER_MAIN, home / "work"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "could not initialise the screen model: read notty: is a directory\n");
}

}  // namespace
