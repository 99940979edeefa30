#include "unicode/width.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_widths.hpp"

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
      {"\u2764", 1},                  // a heart in text presentation
      {"ab\u2764\ufe0f", 4},          // U+FE0F asks for the emoji: 2 columns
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

// The texts of terminal_widths.hpp, each as wide as the widest terminal
// drew it.
TEST(WidthTest, IsNeverNarrowerThanTerminalsDrawIt) {
  for (const TerminalWidth& c : TerminalWidths()) {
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
