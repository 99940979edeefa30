// No line that the renderer cuts to the terminal's width is wider on the
// screen than that width, for any width from 1 to 200, with the columns that
// real terminals give each cluster (tests/platform/unicode/terminal_widths.hpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../unicode/terminal_widths.hpp"
#include "term/renderer.hpp"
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
      const std::string cut = term::CutToWidth(line, width);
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
      EXPECT_EQ(term::LineWidth(cut), measured);
      EXPECT_LE(measured, width);
      // Nothing is cut that would still have fitted as measured.
      EXPECT_GT(measured + (rest == 0 ? c.width : 1), width);
    }
  }
}

}  // namespace
