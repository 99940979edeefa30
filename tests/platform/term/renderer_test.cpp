#include "term/renderer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/lines.hpp"
#include "support/screen_model.hpp"

namespace {

using term::Renderer;
using term::Size;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr Size kSize{80, 24};

// A renderer drawing on a screen model: every test checks what the bytes
// show, not only the bytes.
class Terminal {
 public:
  explicit Terminal(Size size = kSize) : size_(size), screen_(size.width, size.height) {}

  std::string Draw(std::string_view frame) { return Apply(renderer_.Render(frame, size_)); }
  std::string Draw(std::string_view frame, Size size) {
    size_ = size;
    return Apply(renderer_.Render(frame, size));
  }
  std::string Leave() { return Apply(renderer_.Leave()); }
  std::string Apply(std::string bytes) {
    screen_.Apply(bytes);
    return bytes;
  }

  // The screen's rows down to the last one that is not blank.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows = screen_.Rows();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  // The terminal resized with the habits of a kind of terminal; the renderer
  // is told.
  void Resize(Size size, testing_support::ScreenModel::Habits habits) {
    screen_.Resize(size.width, size.height, habits);
    renderer_.MarkResized(size);
  }

  Renderer& renderer() { return renderer_; }
  const testing_support::ScreenModel& screen() const { return screen_; }

 private:
  Size size_;
  Renderer renderer_;
  testing_support::ScreenModel screen_;
};

// Between draws the cursor rests at the first column of the frame's top row,
// saved there with ESC 7 for the way back.
TEST(Renderer, DrawsTheFirstFrameWhereTheCursorIsAndRestsAtItsTop) {
  Terminal t;
  EXPECT_EQ(t.Draw("one\ntwo"), "\r\x1b[Kone\r\n\x1b[Ktwo\x1b[A\r\x1b\x37");
  EXPECT_THAT(t.Shown(), ElementsAre("one", "two"));
  EXPECT_EQ(t.screen().cursor_row(), 0);
  EXPECT_EQ(t.screen().cursor_column(), 0);
  // A frame of one line has no way back to save.
  Terminal one;
  EXPECT_EQ(one.Draw("one"), "\r\x1b[Kone\r");
}

TEST(Renderer, RewritesOnlyTheChangedLines) {
  Terminal t;
  t.Draw("title\n[ ] a\n[x] b\n\nhelp");
  // Down from the top to "[ ] a", rewritten, a line feed to "[x] b",
  // rewritten. Neither is narrower than before, so nothing is erased, and the
  // saved top is restored.
  EXPECT_EQ(t.Draw("title\n[x] a\n[ ] b\n\nhelp"), "\n[x] a\r\n[ ] b\x1b\x38");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "[x] a", "[ ] b", "", "help"));
  EXPECT_EQ(t.Draw("title\n[x] a\n[ ] b\n\nhelp!"), "\x1b[4Bhelp!\x1b\x38");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "[x] a", "[ ] b", "", "help!"));
  // A line that got narrower is erased past its new end.
  EXPECT_EQ(t.Draw("title\n[x] a\n[ ] b\n\nhe"), "\x1b[4B\x1b[Khe\x1b\x38");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "[x] a", "[ ] b", "", "he"));
  EXPECT_EQ(t.screen().cursor_row(), 0);
  EXPECT_EQ(t.screen().cursor_column(), 0);
}

TEST(Renderer, ClearsWhatAShorterFrameNoLongerCovers) {
  Terminal t;
  t.Draw("a\nb\nc\nd");
  EXPECT_EQ(t.Draw("a\nB"), "\nB\r\n\x1b[J\x1b\x38");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "B"));
  EXPECT_EQ(t.Leave(), "\n\n");
  EXPECT_EQ(t.screen().cursor_row(), 2);
}

TEST(Renderer, GrowsATallerFrameDownwards) {
  Terminal t;
  t.Draw("a\nb");
  // New rows are made by line feeds, which scroll at the screen's bottom, so
  // the way back is counted rather than restored.
  EXPECT_EQ(t.Draw("a\nb\nc\nd"), "\n\n\x1b[Kc\r\n\x1b[Kd\x1b[3A\r\x1b\x37");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "b", "c", "d"));
  Terminal bottom(Size{20, 3});
  bottom.Apply("$ vrek\n");
  bottom.Draw("a\nb");
  bottom.Draw("a\nb\nc");
  EXPECT_THAT(bottom.Shown(), ElementsAre("a", "b", "c"));
  EXPECT_EQ(bottom.screen().cursor_row(), 0);
  bottom.Draw("A\nb\nc");
  EXPECT_THAT(bottom.Shown(), ElementsAre("A", "b", "c"));
}

TEST(Renderer, DrawsNeitherAnEqualNorAnEmptyFrame) {
  Terminal t;
  t.Draw("same\n");
  EXPECT_EQ(t.Draw("same\n"), "");
  EXPECT_EQ(t.Draw(""), "");
  // The empty frame left the earlier one in place.
  EXPECT_EQ(t.Draw("same\n"), "");
  EXPECT_EQ(t.Draw("diff\n"), "diff\x1b\x38");
  EXPECT_THAT(t.Shown(), ElementsAre("diff"));
  EXPECT_EQ(t.Leave(), "\n");
  EXPECT_EQ(t.screen().cursor_row(), 1);
}

TEST(Renderer, LeavesTheCursorBelowTheFrame) {
  Terminal t;
  t.Draw("a\nb");
  EXPECT_EQ(t.renderer().Parking(), "\n\n");
  EXPECT_EQ(t.Leave(), "\n\n");
  EXPECT_EQ(t.Leave(), "");  // once only
  EXPECT_EQ(t.renderer().Parking(), "");
  EXPECT_EQ(t.screen().cursor_row(), 2);
  EXPECT_EQ(t.screen().cursor_column(), 0);

  // A frame ending in a line break has its last line, empty, as the line
  // below its text, even with a colour painted across that line break.
  for (std::string frame : {"a\nb\n", "a\n\x1b[38;5;241mb\n\x1b[0m"}) {
    Terminal ends_with_newline;
    ends_with_newline.Draw(frame);
    EXPECT_EQ(ends_with_newline.Leave(), "\n\n");
    EXPECT_EQ(ends_with_newline.screen().cursor_row(), 2);
  }
  // Taller frames go down by a cursor movement, which never scrolls.
  Terminal tall;
  tall.Draw("1\n2\n3\n4\n5");
  EXPECT_EQ(tall.Leave(), "\x1b[4B\n");
  EXPECT_EQ(tall.screen().cursor_row(), 5);
}

TEST(Renderer, MovesWithinTheFrameAndBackToItsTop) {
  Terminal t;
  const std::string list = "title\n\n[x] a\n[ ] b\n[ ] c\n[ ] d\n[ ] e\n\nhelp";
  t.Draw(list);
  EXPECT_EQ(t.Draw("title\n\n[ ] a\n[x] b\n[ ] c\n[ ] d\n[ ] e\n\nhelp"), "\n\n[ ] a\r\n[x] b\x1b\x38");
  EXPECT_EQ(t.screen().cursor_row(), 0);
  EXPECT_EQ(t.screen().cursor_column(), 0);
  EXPECT_EQ(t.Draw("title\n\n[ ] a\n[ ] b\n[x] c\n[ ] d\n[ ] e\n\nhelp"), "\x1b[3B[ ] b\r\n[x] c\x1b\x38");
  EXPECT_EQ(t.Leave(), "\x1b[8B\n");
  EXPECT_EQ(t.screen().cursor_row(), 9);
  EXPECT_EQ(t.screen().cursor_column(), 0);
  // What is written now lands below the frame, which stays whole.
  t.Apply("notice");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "", "[ ] a", "[ ] b", "[x] c", "[ ] d", "[ ] e", "", "help", "notice"));
}

TEST(Renderer, AfterLeavingDrawsAChangedFrameAfreshBelow) {
  Terminal t;
  t.Draw("a\n");
  t.Leave();
  EXPECT_EQ(t.Draw("a\n"), "");  // still the frame last drawn
  EXPECT_EQ(t.Draw("b\n"), "\r\x1b[Kb\r\n\x1b[K\x1b[A\x1b\x37");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "b"));

  t.Leave();
  t.Apply("note");
  t.renderer().MarkMidLine();  // something without a line break was printed
  EXPECT_EQ(t.Draw("c"), "\r\n\x1b[Kc\r");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "b", "note", "c"));
}

TEST(Renderer, ForgetDrawsEvenAnEqualFrameAfresh) {
  Terminal t;
  t.Draw("a");
  t.renderer().Forget();
  EXPECT_EQ(t.renderer().Parking(), "");
  EXPECT_EQ(t.Draw("a"), "\r\x1b[Ka\r");
  EXPECT_THAT(t.Shown(), ElementsAre("a"));
}

// Where a frame line is cut, its last column says so.
TEST(Renderer, MarksACutLineInItsLastColumn) {
  Terminal t(Size{15, 5});
  t.Draw("menu exits in 57 seconds\nfits");
  EXPECT_THAT(t.Shown(), ElementsAre("menu exits in \u2026", "fits"));
}

TEST(Renderer, ErasesOnlyWhereTheOldLineWasWiderInColumns) {
  struct Case {
    std::string old_line;
    std::string new_line;
    bool erased;
  };
  const Case cases[] = {
      {"abcd", "abc", true},
      {"abc", "abcd", false},
      {"\u00e9\u00e9\u00e9\u00e9", "abcd", false},  // more bytes, as many columns
      {"\u4e2d\u4e2d", "abc", true},                // fewer bytes, more columns
      {"abcd", "\u4e2d\u4e2d", false},
      {"\x1b[35mabcd\x1b[0m", "abcd", false},  // colours take no columns
      {"ab\u2764\ufe0f", "abc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.old_line + " -> " + c.new_line));
    Terminal t;
    t.Draw("top\n" + c.old_line);
    const std::string bytes = t.Draw("top\n" + c.new_line);
    EXPECT_EQ(bytes.find("\x1b[K") != std::string::npos, c.erased) << testing::PrintToString(bytes);
    EXPECT_EQ(t.screen().Row(1), c.new_line) << testing::PrintToString(bytes);
  }
}

// Frames of a list with a moving selection, a countdown, a notice now and
// then and a list that grows and shrinks, drawn from the screen's bottom so
// that growing scrolls it: after every draw the screen shows the frame, and
// after every leave the cursor is at the start of the row below it.
TEST(Renderer, EveryRoadLeavesTheScreenShowingTheFrame) {
  std::mt19937 random(7);
  const Size size{40, 12};
  Terminal t(size);
  t.Apply(std::string(8, '\n'));  // the shell's output above
  int top = 8;                    // screen row of the frame's first line
  int scrolled = 0;
  int names = 4;
  int selected = 0;
  int seconds = 60;
  for (int step = 0; step < 400; ++step) {
    switch (random() % 8) {
      case 0:
        names = 1 + static_cast<int>(random() % 7);  // the frame fits the screen
        break;
      case 1: seconds = seconds == 0 ? 60 : seconds - 1; break;
      case 2:
        // A notice below the frame; the next frame is drawn afresh under it.
        t.Leave();
        ASSERT_EQ(t.screen().cursor_column(), 0);
        t.Apply("notice " + std::to_string(step) + "\n\r");
        top = t.screen().cursor_row();
        scrolled = t.screen().scrolled();
        break;
      default: selected = static_cast<int>(random() % 8); break;
    }
    std::string frame = "title\n";
    for (int i = 0; i < names; ++i) {
      frame += (i == selected ? "\x1b[35m[x] " : "[ ] ") + std::string(1 + (i * 7 + step) % 9, 'a' + i) +
               (i == selected ? "\x1b[0m\n" : "\n");
    }
    frame += "\nmenu exits in " + std::to_string(seconds) + " seconds\n\nhelp";
    t.Draw(frame);
    top -= t.screen().scrolled() - scrolled;
    scrolled = t.screen().scrolled();
    const std::vector<std::string> lines = testing_support::Lines(frame);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      for (std::string_view colour : {"\x1b[35m", "\x1b[0m"}) {
        for (std::size_t at; (at = line.find(colour)) != std::string::npos;) line.erase(at, colour.size());
      }
      ASSERT_EQ(t.screen().Row(top + static_cast<int>(i)), line) << "step " << step << ", line " << i;
    }
    for (int row = top + static_cast<int>(lines.size()); row < size.height; ++row) {
      ASSERT_EQ(t.screen().Row(row), "") << "step " << step << ", row " << row;
    }
  }
}

TEST(Renderer, KeepsTheLastRowsOfAFrameTallerThanTheTerminal) {
  EXPECT_EQ(term::FrameLines("1\n2\n3\n4", Size{80, 2}), (std::vector<std::string>{"3", "4"}));
  Terminal t(Size{80, 2});
  EXPECT_EQ(t.Draw("1\n2\n3\n4"), "\r\x1b[K3\r\n\x1b[K4\x1b[A\r\x1b\x37");
  EXPECT_THAT(t.Shown(), ElementsAre("3", "4"));
}

TEST(Renderer, RedrawsTheWholeFrameFromItsTopAfterAResize) {
  // From the top, each row erased as it is drawn, and the erase to the
  // screen's end only from the second row on: however many rows the old
  // frame took by now, none of it is left below.
  Renderer r;
  r.Render("1\n2\n3\n4", kSize);
  EXPECT_EQ(r.Render("1\n2\n3\n5", Size{80, 3}), "\r\x1b[K2\r\n\x1b[K3\r\n\x1b[J5\x1b[2A\r\x1b\x37");
  // Every line still fits, and the frame is the same: drawn all the same.
  Terminal fits(Size{40, 24});
  fits.Draw("ab\ncd");
  EXPECT_EQ(fits.Draw("ab\ncd", Size{10, 24}), "\r\x1b[Kab\r\n\x1b[Jcd\x1b[A\r\x1b\x37");
  EXPECT_THAT(fits.Shown(), ElementsAre("ab", "cd"));
  // A size that came back to the one drawn for, after a resize the renderer
  // was told of, is drawn again too.
  fits.renderer().MarkResized(Size{10, 24});
  EXPECT_NE(fits.Draw("ab\ncd"), "");
  EXPECT_THAT(fits.Shown(), ElementsAre("ab", "cd"));
  // A frame of one line erases what is below it after its text, unless its
  // text reaches the last column, where the erase would take a character.
  Renderer one;
  one.Render("12345\n2", Size{10, 5});
  EXPECT_EQ(one.Render("1234", Size{5, 1}), "\r\x1b[K1234\x1b[J\r");
  EXPECT_EQ(one.Render("12345", Size{5, 2}), "\r\x1b[K12345\r");
}

// A frame of one line drawn over a taller one after a resize, whatever the
// terminal made of the old rows: the line stands where the frame began, with
// nothing below it, and its bytes end with the way back to its start, so the
// next frame is drawn over it and leaving goes just below it.
TEST(Renderer, AOneLineFrameAfterAResizeLeavesTheCursorAtItsStart) {
  using Model = testing_support::ScreenModel;
  for (const Model::Habits habits : {Model::kXterm, Model::kTmux, Model::kKitty}) {
    for (const Size size : {Size{20, 24}, Size{60, 24}, Size{40, 4}}) {
      for (const std::string& line : {std::string("one"), std::string(static_cast<std::size_t>(size.width), 'w')}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                     std::to_string(line.size()) + " columns, " +
                     (habits.reflow == Model::Reflow::kCut ? "cut" : "rewrap") +
                     (habits.drops_below_cursor ? "" : ", keeps rows below"));
        Terminal t(Size{40, 24});
        t.Apply("$ shell\r\n");
        t.Draw("title\n" + std::string(30, 'x') + "\nend\nmore");
        t.Resize(size, habits);
        const std::string bytes = t.Draw(line, size);
        const int row = t.screen().cursor_row();
        EXPECT_EQ(t.screen().cursor_column(), 0);
        EXPECT_EQ(t.screen().Row(row), line);
        for (int below = row + 1; below < size.height; ++below) EXPECT_EQ(t.screen().Row(below), "") << below;
        EXPECT_TRUE(bytes.ends_with("\r")) << testing::PrintToString(bytes);
        EXPECT_EQ(bytes.find("\x1b\x37"), std::string::npos) << "a frame of one row saves no top";

        t.Draw("two", size);
        EXPECT_EQ(t.screen().cursor_row(), row);
        EXPECT_EQ(t.screen().cursor_column(), 0);
        EXPECT_EQ(t.screen().Row(row), "two");
        t.Leave();
        EXPECT_EQ(t.screen().cursor_row(), row + 1);
        EXPECT_EQ(t.screen().cursor_column(), 0);
      }
    }
  }
  // A line that fills its row erases below it first, from its second column.
  Renderer r;
  r.Render("1\n2\n3", Size{10, 5});
  EXPECT_EQ(r.Render("12345", Size{5, 5}), "\r\x1b[C\x1b[J\r\x1b[K12345\r");
}

// Until the frame is drawn again for a new width, a terminal that rewraps
// may have made more rows of it: leaving goes below all it may take, so
// nothing is written over it.
TEST(Renderer, ParkingAfterAResizeGoesBelowTheRowsARewrapMayHaveMade) {
  for (const testing_support::ScreenModel::Habits habits :
       {testing_support::ScreenModel::kKitty, testing_support::ScreenModel::kXterm}) {
    Terminal t(Size{40, 24});
    t.Draw("title\n" + std::string(30, 'x') + "\nend");
    t.Resize(Size{20, 24}, habits);
    t.Leave();
    const int row = t.screen().cursor_row();
    EXPECT_EQ(t.screen().Row(row - 1), habits.reflow == testing_support::ScreenModel::Reflow::kCut ? "" : "end");
    for (int below = row; below < 24; ++below) EXPECT_EQ(t.screen().Row(below), "");
  }
}

TEST(Renderer, DrawsEveryLineWithTheDefaultAttributesAtItsEnds) {
  struct Case {
    std::string frame;
    Size size;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"plain\nlines", kSize, {"plain", "lines"}},
      // A colour painted across a line break is on for both lines, and off
      // after each.
      {"\x1b[90ma\nb\x1b[0m", kSize, {"\x1b[90ma\x1b[m", "\x1b[90mb\x1b[m"}},
      {"a\x1b[1m\n\x1b[0mb", kSize, {"a\x1b[1m\x1b[m", "\x1b[0mb"}},
      {"\x1b[35mx\x1b[0m\ny", kSize, {"\x1b[35mx\x1b[m", "y"}},
      {"\x1b[35mx\x1b[m\ny", kSize, {"\x1b[35mx\x1b[m", "y"}},  // the short reset
      // A reset that sets again starts afresh.
      {"\x1b[1m\x1b[0;35mx\ny\x1b[0m", kSize, {"\x1b[1m\x1b[0;35mx\x1b[m", "\x1b[0;35my\x1b[m"}},
      // Sequences that are no colours change nothing.
      {"\x1b]8;;x\x1b\\a\nb", kSize, {"\x1b]8;;x\x1b\\a", "b"}},
      // The colour of a line above the terminal's rows still counts.
      {"\x1b[90m1\n2\n3", Size{80, 2}, {"\x1b[90m2\x1b[m", "\x1b[90m3\x1b[m"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(term::FrameLines(c.frame, c.size), c.lines) << testing::PrintToString(c.frame);
  }

  // The viewer's shape: the help's colour begins on one line and ends on the
  // next. Scrolling rewrites the document rows only; none of them turns grey,
  // and the terminal's attributes are the default after every draw.
  Terminal t;
  auto frame = [](int top) {
    return "line " + std::to_string(top) + "\nline " + std::to_string(top + 1) + "\n\x1b[38;5;241mhelp\n\x1b[0m";
  };
  for (int top = 0; top < 3; ++top) {
    t.Draw(frame(top));
    EXPECT_EQ(t.screen().attributes(), "") << top;
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 6; ++column) EXPECT_EQ(t.screen().Style(row, column), "") << row;
    }
    EXPECT_EQ(t.screen().Style(2, 0), "\x1b[38;5;241m");
  }
}

// A signal may end the process anywhere in the write of a frame's bytes: the
// bytes published for that take the cursor, from wherever the terminal got
// to, to the start of a row below everything that was written.
TEST(Renderer, ParkingWhileDrawingHoldsWhereverTheWriteStops) {
  const Size size{30, 12};
  Terminal t(size);
  t.Apply("$ vrek\r\n");
  const std::vector<std::pair<std::string, Size>> frames = {
      {"title\n\n[x] a\n[ ] b\n\nhelp", size},
      {"title\n\n[ ] a\n[x] b\n\nhelp", size},
      {"title\n\n[ ] a\n[x] b\n[ ] c\n\nhelp", size},
      {"title\n\nhelp!", size},
      {"title\n\n" + std::string(40, 'w') + "\nhelp", size},
      {"title\n\n" + std::string(40, 'w') + "\nhelp", {20, 12}},
  };
  for (const auto& [frame, frame_size] : frames) {
    SCOPED_TRACE(frame);
    if (frame_size.width != size.width) t.Resize(frame_size, testing_support::ScreenModel::kKitty);
    const testing_support::ScreenModel before = t.screen();
    const std::string bytes = t.renderer().Render(frame, frame_size);
    const std::string parking = t.renderer().ParkingWhileDrawing();
    ASSERT_FALSE(parking.empty());
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      testing_support::ScreenModel stopped = before;
      stopped.Apply(bytes.substr(0, cut));
      stopped.Apply(parking);
      ASSERT_EQ(stopped.cursor_column(), 0) << cut;
      for (int row = stopped.cursor_row(); row < frame_size.height; ++row) {
        ASSERT_EQ(stopped.Row(row), "") << "cut " << cut << ", row " << row;
      }
    }
    t.Apply(bytes);
  }
}

}  // namespace
