#include "widgets/viewport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::ElementsAre;

// A viewport of the given height over lines "0", "1", ... "n-1".
widgets::Viewport Numbered(int lines, int height) {
  widgets::Viewport view;
  view.height = height;
  std::string text;
  for (int i = 0; i < lines; ++i) text += (i ? "\n" : "") + std::to_string(i);
  view.SetContent(text);
  return view;
}

TEST(ViewportTest, SetContentSplitsAtEveryLineBreakAfterJoiningCrLf) {
  widgets::Viewport view;
  view.SetContent("a\r\nb\rc\n\nd\n");
  EXPECT_THAT(view.lines, ElementsAre("a", "b\rc", "", "d", ""));
  view.SetContent("");
  EXPECT_THAT(view.lines, ElementsAre(""));
}

TEST(ViewportTest, BottomOffsetLeavesTheLastLineBelowTheView) {
  struct Case {
    int lines;
    int bottom;
  } cases[] = {{1, 0}, {20, 0}, {21, 0}, {22, 1}, {39, 18}};
  for (const Case& c : cases) EXPECT_EQ(Numbered(c.lines, 20).BottomOffset(), c.bottom) << c.lines;
}

TEST(ViewportTest, MovesAreClampedAtBothEnds) {
  widgets::Viewport view = Numbered(39, 20);  // bottom offset 18
  view.LineUp(1);
  EXPECT_EQ(view.offset, 0);
  view.HalfPageDown();
  EXPECT_EQ(view.offset, 10);
  view.PageDown();  // would pass the bottom
  EXPECT_EQ(view.offset, 18);
  view.LineDown(1);
  EXPECT_EQ(view.offset, 18);
  view.HalfPageUp();
  EXPECT_EQ(view.offset, 8);
  view.PageUp();
  EXPECT_EQ(view.offset, 0);
}

TEST(ViewportTest, ANewHeightKeepsTheOffsetWithinTheNewBottom) {
  widgets::Viewport view = Numbered(39, 10);  // bottom offset 28
  view.PageDown();
  view.PageDown();
  view.PageDown();
  EXPECT_EQ(view.offset, 28);
  view.SetHeight(20);  // bottom offset 18
  EXPECT_EQ(view.offset, 18);
  EXPECT_EQ(view.View().substr(0, 3), "18\n");
  view.SetHeight(5);  // a lower view may stay where it is
  EXPECT_EQ(view.offset, 18);

  // A view one row high still moves by half pages.
  widgets::Viewport one = Numbered(10, 1);
  one.HalfPageDown();
  EXPECT_EQ(one.offset, 1);
  one.HalfPageUp();
  EXPECT_EQ(one.offset, 0);
}

TEST(ViewportTest, ViewAlwaysTakesItsHeightInRows) {
  widgets::Viewport view = Numbered(39, 20);
  view.LineDown(5);
  std::string rows;
  for (int i = 5; i < 25; ++i) rows += (i > 5 ? "\n" : "") + std::to_string(i);
  EXPECT_EQ(view.View(), rows);

  // Short content is padded with line breaks to 20 rows.
  EXPECT_EQ(Numbered(3, 20).View(), "0\n1\n2" + std::string(17, '\n'));
  // Lines are shown as they are, never cut to the width.
  widgets::Viewport wide = Numbered(1, 2);
  wide.width = 3;
  wide.SetContent("a line wider than the view");
  EXPECT_EQ(wide.View(), "a line wider than the view\n");
}

}  // namespace
