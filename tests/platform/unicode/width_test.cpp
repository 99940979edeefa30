#include "unicode/width.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

TEST(WidthTest, CountsColumnsByCluster) {
  struct Case {
    std::string text;
    int width;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\u00e9", 4},
      {"cafe\u0301", 4},  // e + combining acute
      {"\u0301", 0},      // a combining mark standing alone
      {"\u4e2d\u6587", 4},
      {"\uff21", 2},  // full-width A
      {"\U0001F600", 2},
      {"\u2764", 1},          // a heart in text presentation
      {"ab\u2764\ufe0f", 4},  // U+FE0F asks for the emoji: 2 columns
      {"ab\U0001F1EB\U0001F1F7", 4},  // a flag, two regional indicators
      {"a\x1b"
       "b",
       2},  // a control takes nothing
      {"\r\n", 0},
      {"a\xff", 2},  // an invalid byte shows as one U+FFFD
      {"\xe2\x82", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::DisplayWidth(c.text), c.width) << testing::PrintToString(c.text);
  }
}

// What terminals draw, measured by printing each text and asking for the
// cursor position (scripts/measure-widths): xterm 379 and alacritty 0.11 (the
// sum of each code point's columns), tmux 3.3a, GNU screen 4.09, and kitty
// 0.26 (which widens a character before U+FE0F, draws a lone regional
// indicator two wide, gives Hangul vowel and final jamo a column each and
// draws a skin tone inside its emoji). A cluster takes the widest of them,
// so that no line is ever wider on the screen than it was measured.
TEST(WidthTest, IsNeverNarrowerThanTerminalsDrawIt) {
  struct Case {
    std::string text;
    int drawn;  // the widest any of the terminals drew
    int width;  // what the width model gives, never less
    const char* widest;
  };
  const Case cases[] = {
      // Spacing vowel signs take their own column.
      {"\u0915\u093F", 2, 2, "all but kitty"},          // Devanagari
      {"\u0995\u09BF", 2, 2, "all but kitty"},          // Bengali
      {"\u0B95\u0BBF", 2, 2, "all but kitty"},          // Tamil
      {"\u0B95\u0BCA", 2, 2, "all but kitty"},          // Tamil, a two-part sign
      {"\u0B95\u0BBE", 2, 2, "all but kitty"},          // Tamil, a sign that extends
      {"\u0E01\u0E33", 2, 2, "all"},                    // Thai sara am
      {"a\u0903", 2, 2, "all but kitty"},                // after a Latin letter
      {"\u0915\u094D\u0937\u093F", 3, 3, "all but kitty"},  // a conjunct, two clusters
      {"\u0E01\u0E35", 1, 1, "all"},                    // a vowel above adds nothing
      // Emoji modifiers are a wide cell of their own.
      {"\U0001F44D\U0001F3FD", 4, 4, "all but kitty"},
      {"\U0001F44B\U0001F3FF", 4, 4, "all but kitty"},
      {"a\U0001F3FD", 3, 3, "all but kitty"},
      {"\U0001F3FD", 2, 2, "all but kitty"},
      {"\U0001F469\U0001F3FD\u200D\U0001F4BB", 6, 6, "xterm, screen, alacritty"},
      // Hangul jamo: a run of leading consonants is a run of wide cells.
      {"\u1100\u1100\u1100", 6, 6, "all"},
      {"\u1100\u1161\u11A8", 4, 4, "kitty"},
      {"\u1100\u1161", 3, 3, "kitty"},
      {"\uAC00\u11A8", 3, 3, "kitty"},
      {"\u1161", 1, 1, "kitty"},
      {"\u1100\u1160", 2, 3, "all"},  // the filler counts a column: one too many
      // A mark that goes before a number takes a column, alone too.
      {"\u0600"
       "1",
       2, 2, "xterm, tmux"},
      {"\u0600"
       "12",
       3, 3, "xterm, tmux"},
      {"\u06DD"
       "1",
       2, 2, "xterm, tmux"},
      {"\u0605"
       "1",
       2, 2, "xterm, tmux, screen"},
      {"\U000110BD"
       "1",
       2, 2, "xterm, tmux, screen"},
      {"\u0600", 1, 1, "xterm, tmux"},
      // Joined sequences: only tmux draws a family as one emoji.
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 6, 6, "all but tmux"},
      {"\U0001F3F3\uFE0F\u200D\U0001F308", 4, 4, "kitty"},
      {"\u2764\u200D\U0001F525", 3, 3, "all but tmux"},
      // Regional indicators: a pair is one flag, one alone is wide in kitty.
      {"\U0001F1EB\U0001F1F7", 2, 2, "all"},
      {"\U0001F1EB\U0001F1F7\U0001F1E9", 4, 4, "kitty"},
      {"\U0001F1EB", 2, 2, "kitty"},
      // Presentation selectors, keycaps, tags, marks.
      {"\u2764\uFE0F", 2, 2, "kitty"},
      {"\U0001F600\uFE0E", 2, 2, "all but kitty"},
      {"#\uFE0F\u20E3", 2, 2, "kitty"},
      {"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 2, 2, "all"},
      {"a" + [] {
         std::string marks;
         for (int i = 0; i < 100; ++i) marks += "\u0301";
         return marks;
       }(),
       1, 1, "all"},
      {"\u4E2D\u6587", 4, 4, "all"},
      {"\u00AD", 1, 1, "all but kitty"},
      {"\u200B", 0, 0, "all"},
      {"a\u200D", 1, 1, "all"},
      // Narrow to Unicode, wide to terminals that follow the C library.
      {"\u3248", 2, 2, "xterm, tmux, screen"},
      {"\u4DC0", 2, 2, "xterm, tmux, screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " drawn widest by " + c.widest);
    EXPECT_GE(c.width, c.drawn);
    EXPECT_EQ(unicode::DisplayWidth(c.text), c.width);
  }
}

TEST(WidthTest, SplitsIntoClusters) {
  EXPECT_THAT(unicode::Graphemes("ae\u0301\r\nx"), ElementsAre("a", "e\u0301", "\r\n", "x"));
  EXPECT_THAT(unicode::Graphemes("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"),
              ElementsAre("\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA"));
  EXPECT_THAT(unicode::Graphemes("\U0001F468\u200d\U0001F469!"), ElementsAre("\U0001F468\u200d\U0001F469", "!"));
  // Every bad byte alone, and a good sequence right after one intact.
  EXPECT_THAT(unicode::Graphemes("\xe2\x82\xc3\xa9"), ElementsAre("\xe2", "\x82", "\xc3\xa9"));
  EXPECT_THAT(unicode::Graphemes(""), ElementsAre());
}

}  // namespace
