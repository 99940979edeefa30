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

  Renderer& renderer() { return renderer_; }
  const testing_support::ScreenModel& screen() const { return screen_; }

 private:
  Size size_;
  Renderer renderer_;
  testing_support::ScreenModel screen_;
};

TEST(Renderer, DrawsTheFirstFrameWhereTheCursorIs) {
  Terminal t;
  EXPECT_EQ(t.Draw("one\ntwo"), "\r\x1b[Kone\r\n\x1b[Ktwo");
  EXPECT_THAT(t.Shown(), ElementsAre("one", "two"));
}

TEST(Renderer, RewritesOnlyTheChangedLine) {
  Terminal t;
  t.Draw("title\n[ ] a\n[x] b\n\nhelp");
  // The cursor rests on "help": up three rows to "[ ] a", rewrite it, a line
  // feed to "[x] b", rewrite it. Neither is narrower than before, so nothing
  // is erased, and the cursor stays after "[ ] b".
  EXPECT_EQ(t.Draw("title\n[x] a\n[ ] b\n\nhelp"), "\x1b[3A\r[x] a\r\n[ ] b");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "[x] a", "[ ] b", "", "help"));
  // From there, two line feeds reach the last line.
  EXPECT_EQ(t.Draw("title\n[x] a\n[ ] b\n\nhelp!"), "\r\n\nhelp!");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "[x] a", "[ ] b", "", "help!"));
  // A line that got narrower is erased past its new end.
  EXPECT_EQ(t.Draw("title\n[x] a\n[ ] b\n\nhe"), "\r\x1b[Khe");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "[x] a", "[ ] b", "", "he"));
}

TEST(Renderer, ClearsWhatAShorterFrameNoLongerCovers) {
  Terminal t;
  t.Draw("a\nb\nc\nd");
  // The cursor stays at the start of the first row cleared.
  EXPECT_EQ(t.Draw("a\nB"), "\x1b[2A\rB\r\n\x1b[J");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "B"));
  EXPECT_EQ(t.Leave(), "\r");
  EXPECT_EQ(t.screen().cursor_row(), 2);
}

TEST(Renderer, GrowsATallerFrameDownwards) {
  Terminal t;
  t.Draw("a\nb");
  EXPECT_EQ(t.Draw("a\nb\nc\nd"), "\r\n\x1b[Kc\r\n\x1b[Kd");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "b", "c", "d"));
}

TEST(Renderer, DrawsNeitherAnEqualNorAnEmptyFrame) {
  Terminal t;
  t.Draw("same\n");
  EXPECT_EQ(t.Draw("same\n"), "");
  EXPECT_EQ(t.Draw(""), "");
  // The empty frame left the earlier one in place.
  EXPECT_EQ(t.Draw("same\n"), "");
  EXPECT_EQ(t.Draw("diff\n"), "\x1b[1A\rdiff");
  EXPECT_THAT(t.Shown(), ElementsAre("diff"));
  EXPECT_EQ(t.Leave(), "\r\n");
  EXPECT_EQ(t.screen().cursor_row(), 1);
}

TEST(Renderer, LeavesTheCursorBelowTheFrame) {
  Terminal t;
  t.Draw("a\nb");
  EXPECT_EQ(t.renderer().Parking(), "\r\n");
  EXPECT_EQ(t.Leave(), "\r\n");
  EXPECT_EQ(t.Leave(), "");  // once only
  EXPECT_EQ(t.renderer().Parking(), "");
  EXPECT_EQ(t.screen().cursor_row(), 2);
  EXPECT_EQ(t.screen().cursor_column(), 0);

  Terminal ends_with_newline;
  ends_with_newline.Draw("a\nb\n");
  EXPECT_EQ(ends_with_newline.Leave(), "\r");

  // The same with a colour painted across that line break.
  Terminal ends_with_reset;
  ends_with_reset.Draw("a\n\x1b[38;5;241mb\n\x1b[0m");
  EXPECT_EQ(ends_with_reset.Leave(), "\r");
  EXPECT_EQ(ends_with_reset.screen().cursor_row(), 2);
}

TEST(Renderer, LeavesFromWhereTheLastChangeLeftTheCursor) {
  Terminal t;
  const std::string list = "title\n\n[x] a\n[ ] b\n[ ] c\n[ ] d\n[ ] e\n\nhelp";
  t.Draw(list);
  t.Draw("title\n\n[ ] a\n[x] b\n[ ] c\n[ ] d\n[ ] e\n\nhelp");
  // From "[x] b" down five rows, the last of them a fresh one.
  EXPECT_EQ(t.renderer().Parking(), "\x1b[5B\r\n");
  EXPECT_EQ(t.Leave(), "\x1b[5B\r\n");
  EXPECT_EQ(t.screen().cursor_row(), 9);
  EXPECT_EQ(t.screen().cursor_column(), 0);
  // What is written now lands below the frame, which stays whole.
  t.Apply("notice");
  EXPECT_THAT(t.Shown(), ElementsAre("title", "", "[ ] a", "[x] b", "[ ] c", "[ ] d", "[ ] e", "", "help", "notice"));
}

TEST(Renderer, AfterLeavingDrawsAChangedFrameAfreshBelow) {
  Terminal t;
  t.Draw("a\n");
  t.Leave();
  EXPECT_EQ(t.Draw("a\n"), "");  // still the frame last drawn
  EXPECT_EQ(t.Draw("b\n"), "\r\x1b[Kb\r\n\x1b[K");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "b"));

  t.Leave();
  t.Apply("note");
  t.renderer().MarkMidLine();  // something without a line break was printed
  EXPECT_EQ(t.Draw("c"), "\r\n\x1b[Kc");
  EXPECT_THAT(t.Shown(), ElementsAre("a", "b", "note", "c"));
}

TEST(Renderer, ForgetDrawsEvenAnEqualFrameAfresh) {
  Terminal t;
  t.Draw("a");
  t.renderer().Forget();
  EXPECT_EQ(t.renderer().Parking(), "");
  EXPECT_EQ(t.Draw("a"), "\r\x1b[Ka");
  EXPECT_THAT(t.Shown(), ElementsAre("a"));
}

TEST(Renderer, CutsLinesAtTheTerminalWidth) {
  struct Case {
    std::string line;
    int width;
    std::string cut;
  };
  const std::vector<Case> cases = {
      {"abcdef", 4, "abcd"},
      {"abcd", 4, "abcd"},
      {"abc", 0, "abc"},
      // Escape sequences take no columns and are kept, so a colour still ends.
      {"\x1b[35mabcdef\x1b[0m", 3, "\x1b[35mabc\x1b[0m"},
      // Wide characters take two columns and are never split.
      {"a\xe4\xb8\xad\xe4\xb8\xad", 4, "a\xe4\xb8\xad"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9"},
      // Combining marks stay with their letter.
      {"e\xcc\x81x", 1, "e\xcc\x81"},
      // A line is cut between clusters only, each as wide as the width model
      // says: an emoji asked for by U+FE0F, a flag, a joined sequence.
      {"ab\u2764\ufe0f", 3, "ab"},
      {"ab\u2764\ufe0f", 4, "ab\u2764\ufe0f"},
      {"ab\U0001F1EB\U0001F1F7", 3, "ab"},
      {"ab\U0001F1EB\U0001F1F7x", 4, "ab\U0001F1EB\U0001F1F7"},
      // A family takes the six columns that most terminals draw it in.
      {"\U0001F468\u200d\U0001F469\u200d\U0001F467x", 6, "\U0001F468\u200d\U0001F469\u200d\U0001F467"},
      {"\U0001F468\u200d\U0001F469\u200d\U0001F467", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(term::CutToWidth(c.line, c.width), c.cut) << testing::PrintToString(c.line);
  }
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
  EXPECT_EQ(t.Draw("1\n2\n3\n4"), "\r\x1b[K3\r\n\x1b[K4");
  EXPECT_THAT(t.Shown(), ElementsAre("3", "4"));
}

TEST(Renderer, RedrawsFromTheTopWhenTheTerminalGotShorterThanTheFrame) {
  Renderer r;
  r.Render("1\n2\n3\n4", kSize);
  EXPECT_EQ(r.Render("1\n2\n3\n5", Size{80, 3}), "\x1b[2A\r\x1b[J\x1b[K2\r\n\x1b[K3\r\n\x1b[K5");
  // The same from a cursor left higher up in the frame: only as far up as
  // the frame's top.
  Renderer moved;
  moved.Render("1\n2\n3\n4", kSize);
  moved.Render("1\nb\n3\n4", kSize);
  EXPECT_EQ(moved.Render("1\nb\n3\n5", Size{80, 3}), "\x1b[1A\r\x1b[J\x1b[Kb\r\n\x1b[K3\r\n\x1b[K5");
}

TEST(Renderer, RedrawsFromTheTopWhenANarrowerTerminalRewrapsTheFrame) {
  Renderer r;
  r.Render("short\n" + std::string(30, 'x') + "\nend", Size{40, 24});
  // At 20 columns the long line takes two rows: four rows to go up by three.
  EXPECT_EQ(r.Render("short\n" + std::string(30, 'y') + "\nend", Size{20, 24}),
            "\x1b[3A\r\x1b[J\x1b[Kshort\r\n\x1b[K" + std::string(20, 'y') + "\r\n\x1b[Kend");
  // Narrower still but every line fits: nothing rewrapped, a plain update.
  Terminal fits(Size{40, 24});
  fits.Draw("ab\ncd");
  EXPECT_EQ(fits.Draw("ab\nce", Size{10, 24}), "\rce");
  EXPECT_THAT(fits.Shown(), ElementsAre("ab", "ce"));
}

}  // namespace
