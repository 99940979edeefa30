#include "term/renderer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using term::Renderer;
using term::Size;

constexpr Size kSize{80, 24};

TEST(Renderer, DrawsTheFirstFrameWhereTheCursorIs) {
  Renderer r;
  EXPECT_EQ(r.Render("one\ntwo", kSize), "\r\x1b[Kone\r\n\x1b[Ktwo");
}

TEST(Renderer, RewritesOnlyTheChangedLine) {
  Renderer r;
  r.Render("title\n[ ] a\n[x] b\n\nhelp", kSize);
  // The cursor rests on "help": up three rows to "[ ] a", rewrite it, down one
  // to "[x] b", rewrite it, then back down to the end of the last line, where
  // a fresh frame leaves the cursor too.
  EXPECT_EQ(r.Render("title\n[x] a\n[ ] b\n\nhelp", kSize), "\x1b[3A\r\x1b[K[x] a\x1b[1B\r\x1b[K[ ] b\x1b[2B\r\x1b[4C");
  // The last line alone changing costs no cursor movement at all.
  EXPECT_EQ(r.Render("title\n[x] a\n[ ] b\n\nhelp!", kSize), "\r\x1b[Khelp!");
}

TEST(Renderer, ClearsWhatAShorterFrameNoLongerCovers) {
  Renderer r;
  r.Render("a\nb\nc\nd", kSize);
  EXPECT_EQ(r.Render("a\nB", kSize), "\x1b[2A\r\x1b[KB\x1b[1B\r\x1b[J\x1b[1A\r\x1b[1C");
}

TEST(Renderer, GrowsATallerFrameDownwards) {
  Renderer r;
  r.Render("a\nb", kSize);
  EXPECT_EQ(r.Render("a\nb\nc\nd", kSize), "\r\n\x1b[Kc\r\n\x1b[Kd");
}

TEST(Renderer, DrawsNeitherAnEqualNorAnEmptyFrame) {
  Renderer r;
  r.Render("same\n", kSize);
  EXPECT_EQ(r.Render("same\n", kSize), "");
  EXPECT_EQ(r.Render("", kSize), "");
  // The empty frame left the earlier one in place.
  EXPECT_EQ(r.Render("same\n", kSize), "");
  EXPECT_EQ(r.Render("diff\n", kSize), "\x1b[1A\r\x1b[Kdiff\x1b[1B\r");
}

TEST(Renderer, LeavesTheCursorBelowTheFrame) {
  Renderer r;
  r.Render("a\nb", kSize);
  EXPECT_EQ(r.Leave(), "\r\n");
  EXPECT_EQ(r.Leave(), "");  // once only

  Renderer ends_with_newline;
  ends_with_newline.Render("a\nb\n", kSize);
  EXPECT_EQ(ends_with_newline.Leave(), "\r");

  // The same with a colour painted across that line break.
  Renderer ends_with_reset;
  ends_with_reset.Render("a\n\x1b[38;5;241mb\n\x1b[0m", kSize);
  EXPECT_EQ(ends_with_reset.Leave(), "\r");
}

TEST(Renderer, AfterLeavingDrawsAChangedFrameAfreshBelow) {
  Renderer r;
  r.Render("a\n", kSize);
  r.Leave();
  EXPECT_EQ(r.Render("a\n", kSize), "");  // still the frame last drawn
  EXPECT_EQ(r.Render("b\n", kSize), "\r\x1b[Kb\r\n\x1b[K");

  r.Leave();
  r.MarkMidLine();  // something without a line break was printed
  EXPECT_EQ(r.Render("c", kSize), "\r\n\x1b[Kc");
}

TEST(Renderer, ForgetDrawsEvenAnEqualFrameAfresh) {
  Renderer r;
  r.Render("a", kSize);
  r.Forget();
  EXPECT_EQ(r.Render("a", kSize), "\r\x1b[Ka");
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
      {"\U0001F468\u200d\U0001F469\u200d\U0001F467x", 2, "\U0001F468\u200d\U0001F469\u200d\U0001F467"},
      {"\U0001F468\u200d\U0001F469\u200d\U0001F467", 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(term::CutToWidth(c.line, c.width), c.cut) << testing::PrintToString(c.line);
  }
}

TEST(Renderer, KeepsTheLastRowsOfAFrameTallerThanTheTerminal) {
  EXPECT_EQ(term::FrameLines("1\n2\n3\n4", Size{80, 2}), (std::vector<std::string>{"3", "4"}));
  Renderer r;
  EXPECT_EQ(r.Render("1\n2\n3\n4", Size{80, 2}), "\r\x1b[K3\r\n\x1b[K4");
}

TEST(Renderer, RedrawsFromTheTopWhenTheTerminalGotShorterThanTheFrame) {
  Renderer r;
  r.Render("1\n2\n3\n4", kSize);
  EXPECT_EQ(r.Render("1\n2\n3\n5", Size{80, 3}), "\x1b[2A\r\x1b[J\x1b[K2\r\n\x1b[K3\r\n\x1b[K5");
}

TEST(Renderer, RedrawsFromTheTopWhenANarrowerTerminalRewrapsTheFrame) {
  Renderer r;
  r.Render("short\n" + std::string(30, 'x') + "\nend", Size{40, 24});
  // At 20 columns the long line takes two rows: four rows to go up by three.
  EXPECT_EQ(r.Render("short\n" + std::string(30, 'y') + "\nend", Size{20, 24}),
            "\x1b[3A\r\x1b[J\x1b[Kshort\r\n\x1b[K" + std::string(20, 'y') + "\r\n\x1b[Kend");
  // Narrower still but every line fits: nothing rewrapped, a plain update.
  Renderer fits;
  fits.Render("ab\ncd", Size{40, 24});
  EXPECT_EQ(fits.Render("ab\nce", Size{10, 24}), "\r\x1b[Kce");
}

}  // namespace
