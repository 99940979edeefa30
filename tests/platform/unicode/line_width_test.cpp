// No line that is cut to the terminal's width is wider on the
// screen than that width, for any width from 1 to 200, with the columns that
// real terminals give each cluster (tests/platform/unicode/terminal_widths.hpp).

#include "unicode/line_width.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_widths.hpp"
#include "unicode/width.hpp"

namespace {

TEST(TerminalWidth, ACutLineIsNeverWiderOnTheScreenThanTheTerminal) {
  const std::string open = "\x1b[35m";
  const std::string close = "\x1b[0m";
  for (const TerminalWidth& c : TerminalWidths()) {
    // The line is the text and a blank, again and again, in a colour: the
    // blank moves a wide cluster to the edge on even and odd columns alike.
    // Only a text that the blank leaves one cluster gives each piece of the
    // line its count of columns (a lone mark or skin tone joins the blank).
    const std::string unit = c.text + " ";
    const std::string twice = unit + c.text;
    const std::vector<std::string_view> pieces = unicode::Graphemes(twice);
    if (pieces.size() != 3 || pieces[0] != c.text || c.drawn == 0) continue;
    std::string line = open;
    while (line.size() < open.size() + 200 * unit.size()) line += unit;
    line += close;
    for (int width = 1; width <= 200; ++width) {
      SCOPED_TRACE(testing::PrintToString(c.text) + " at width " + std::to_string(width));
      const std::string cut = unicode::CutToWidth(line, width);
      ASSERT_GE(cut.size(), open.size() + close.size());
      ASSERT_EQ(cut.substr(cut.size() - close.size()), close);  // the colour still ends
      const std::string body = cut.substr(open.size(), cut.size() - open.size() - close.size());
      ASSERT_EQ(line.compare(open.size(), body.size(), body), 0);
      const std::size_t units = body.size() / unit.size();
      const std::size_t rest = body.size() % unit.size();
      ASSERT_TRUE(rest == 0 || rest == c.text.size()) << "cut inside a cluster";
      const int whole = static_cast<int>(units);
      const int drawn = whole * (c.drawn + 1) + (rest == 0 ? 0 : c.drawn);
      const int measured = whole * (c.width + 1) + (rest == 0 ? 0 : c.width);
      EXPECT_LE(drawn, width);
      EXPECT_EQ(unicode::LineWidth(cut), measured);
      EXPECT_LE(measured, width);
      // Nothing is cut that would still have fitted as measured.
      EXPECT_GT(measured + (rest == 0 ? c.width : 1), width);
    }
  }
}

TEST(LineWidth, CutsLinesAtAWidth) {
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
      // A control sequence ends at its first byte from "@" to "~".
      {"\x1b[2@abc", 2, "\x1b[2@ab"},
      {"\x1b[1;2~abc", 1, "\x1b[1;2~a"},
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
    EXPECT_EQ(unicode::CutToWidth(c.line, c.width), c.cut) << testing::PrintToString(c.line);
  }
}

// A line that does not fit shows "…" in its last column, in the colour of
// what it stands for; a line that fits is kept as it is.
TEST(LineWidth, FitsALineWithAMarkWhereItIsCut) {
  struct Case {
    std::string line;
    int width;
    std::string fitted;
  };
  const std::vector<Case> cases = {
      {"menu exits in 57 seconds", 15, "menu exits in \u2026"},
      {"abcd", 4, "abcd"},
      {"abcde", 4, "abc\u2026"},
      {"abcde", 1, "\u2026"},
      {"abc", 0, "abc"},
      {"\x1b[35mabcdef\x1b[0m", 3, "\x1b[35mab\u2026\x1b[0m"},
      {"ab\x1b[35mcdef\x1b[0m", 3, "ab\x1b[35m\u2026\x1b[0m"},
      // A wide character that the mark's column would split goes whole.
      {"a\xe4\xb8\xad\xe4\xb8\xad", 4, "a\xe4\xb8\xad\u2026"},
      {"ab\xe4\xb8\xad\xe4\xb8\xad", 4, "ab\u2026"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::FitToWidth(c.line, c.width), c.fitted) << testing::PrintToString(c.line) << " at " << c.width;
    if (c.width > 0) {
      EXPECT_LE(unicode::LineWidth(unicode::FitToWidth(c.line, c.width)), c.width);
    }
  }
}

}  // namespace
