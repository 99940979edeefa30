// The xterm rig itself: how it reads xterm's printed screen, and that it sees
// colours, a colour left on past a line, and a resize, in a real xterm.

#include <gtest/gtest.h>

#include <string>

#include "support/xterm_session.hpp"

namespace {

using testing_support::EmulatorScreen;
using testing_support::ParseXtermPrint;
using testing_support::XtermSession;

TEST(XtermPrint, EachCellHasTheSgrThatLeadsIt) {
  // As xterm prints them: a width mark and a reset open each row, every cell
  // with attributes has its own SGR, and a row ends with a reset and CR LF.
  const EmulatorScreen screen = ParseXtermPrint(
      "\x1b#5\x1b[0mhi \x1b[0;1;31mr\x1b[0;1;31me\x1b[0m x\x1b[0m\r\n"
      "\x1b#5\x1b[0m\x1b[0;7mv \x1b[0;38:5:241mg\x1b[0m \xe4\xb8\xad!\x1b[0m\r\n"
      "\x1b#5\x1b[0m   \x1b[0m\r\n");
  ASSERT_EQ(screen.rows.size(), 3u);
  EXPECT_EQ(screen.Text(), "hi re x\nv g \xe4\xb8\xad!\n\n");

  const auto& first = screen.rows[0].cells;
  ASSERT_EQ(first.size(), 7u);
  for (int i : {0, 1, 2, 5, 6}) EXPECT_EQ(first[i].sgr, "") << i;
  EXPECT_EQ(first[3].sgr, "1;31");
  EXPECT_EQ(first[4].sgr, "1;31");

  // The blank after "v" has no SGR of its own: it is not reversed.
  const auto& second = screen.rows[1].cells;
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(second[0].sgr, "7");
  EXPECT_EQ(second[1].sgr, "");
  EXPECT_EQ(second[2].sgr, "38:5:241");
  EXPECT_EQ(second[4].text, "\xe4\xb8\xad");
  EXPECT_EQ(screen.rows[1].FirstSgr(), "7");

  EXPECT_FALSE(screen.rows[0].Plain());
  EXPECT_TRUE(screen.rows[2].Plain());
  EXPECT_EQ(screen.Find("x"), 0);
  EXPECT_EQ(screen.Find("g", 1), 1);
  EXPECT_EQ(screen.Count("!"), 1);
}

TEST(XtermRig, ReadsColoursAColourLeftOnAndAResize) {
  XtermSession xterm(
      {"/bin/sh", "-c",
       "printf 'ok \\033[1;31mred\\033[0m\\n\\033[38;5;241mgrey\\n'; read -r line; printf 'after: %s\\n' "
       "\"$line\""},
      {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}}, {.rows = 24, .cols = 80, .before = "", .after = "echo next"});
  ASSERT_TRUE(xterm.WaitForText("grey")) << xterm.last().Text();
  const EmulatorScreen screen = xterm.last();
  EXPECT_EQ(screen.rows[0].text, "ok red");
  EXPECT_EQ(screen.rows[0].cells[0].sgr, "");
  EXPECT_EQ(screen.rows[0].cells[3].sgr, "1;31");
  EXPECT_EQ(screen.rows[1].FirstSgr(), "38:5:241");

  ASSERT_TRUE(xterm.Resize(20, 60)) << xterm.last().rows.size();
  EXPECT_EQ(xterm.last().rows.size(), 20u);
  xterm.Type("typed |\\ text");
  xterm.Keys({"Return"});
  EXPECT_EQ(xterm.WaitExit(), 0);
  ASSERT_TRUE(xterm.WaitForText("next")) << xterm.last().Text();
  // The grey was never reset, so it runs on into the next program's rows.
  const int after = xterm.last().Find("after: typed |\\ text");
  ASSERT_GE(after, 0) << xterm.last().Text();
  EXPECT_EQ(xterm.last().rows[after].FirstSgr(), "38:5:241");
  EXPECT_FALSE(testing_support::PlainOutputBelowFrame(xterm.last(), "ok red", "next"));
}

}  // namespace
