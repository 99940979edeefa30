/*
 * Renders Markdown to plain terminal text and compares the whole output, margins and blank lines
 * included. Render supplies the default style and turns a failure into a test failure, and Doc
 * builds the expected page from its lines. Ordinary constructs sit in one table, while tables,
 * deep nesting and invalid bytes have tests of their own. The same measure runs through them: a
 * margin of 2 columns and 76 columns of text, so 78 in all.
 */
#include "markdown/renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "support/lines.hpp"
#include "unicode/width.hpp"

namespace {

// The built-in style, whatever files the working directory holds.
std::string Render(const std::string& text) {
  markdown::Renderer renderer{markdown::Style{}};
  sys::Result<std::string> out = renderer.Render(text);
  EXPECT_TRUE(out) << out.error();
  // A failed render gives an empty string, which no Doc result equals, so the comparison fails as
  // well and no missing value is read.
  return out ? *out : std::string();
}

// A rendered document: an empty line, the lines, an empty line.
std::string Doc(std::initializer_list<const char*> lines) {
  // Doc({"  a"}) is "\n  a\n\n", and Doc({}) is two line breaks, the expected page for an empty
  // document.
  std::string out = "\n";
  // Each line is copied during the call. This lets rows pass c_str() of temporary strings, which
  // live until the full expression around Doc ends.
  for (const char* line : lines) out += std::string(line) + "\n";
  return out + "\n";
}

struct Case {
  const char* name;
  std::string markdown;
  std::string want;
};

TEST(RendererTest, RendersEachConstructPlainly) {
  // The first row tests the limit itself: its first line ends at "the" with exactly 76 columns of
  // text, so a line may fill the width. A word of 90 letters cannot fit and is expected whole, on
  // a line that runs over.
  const Case cases[] = {
      {"wraps at 76 columns, set in by 2",
       "The quick brown fox jumps over the lazy dog and keeps running far beyond the hill until "
       "night falls.",
       Doc({"  The quick brown fox jumps over the lazy dog and keeps running far beyond the",
            "  hill until night falls."})},
      {"soft break joins the lines", "one\ntwo", Doc({"  one two"})},
      {"hard break keeps them", "one\\\ntwo", Doc({"  one", "  two"})},
      {"paragraphs", "first\n\nsecond", Doc({"  first", "", "  second"})},
      {"bullets, nested", "- apples\n- pears\n  - ripe\n- plums",
       Doc({"  \u2022 apples", "  \u2022 pears", "    \u2022 ripe", "  \u2022 plums"})},
      {"task list beside a plain item", "* [x] done\n* [ ] open\n* plain",
       Doc({"  [\u2713] done", "  [ ] open", "  \u2022 plain"})},
      {"wrapped item text keeps its indent", "- " + std::string(40, 'a') + " " + std::string(40, 'b'),
       Doc({("  \u2022 " + std::string(40, 'a')).c_str(), ("    " + std::string(40, 'b')).c_str()})},
      {"loose list", "- one\n\n- two", Doc({"  \u2022 one", "", "  \u2022 two"})},
      {"loose item of two paragraphs", "- a\n\n  b\n- c", Doc({"  \u2022 a", "", "    b", "", "  \u2022 c"})},
      {"an empty item keeps its marker", "-\n- b", Doc({"  \u2022", "  \u2022 b"})},
      {"a list in a quote", "> - x\n>   - y\n>\n> after",
       Doc({"  \u2503 \u2022 x", "  \u2503   \u2022 y", "  \u2503", "  \u2503 after"})},
      {"ordered lists keep start and delimiter, numbers flush right", "9. nine\n10. ten\n\n1) one",
       Doc({"   9. nine", "  10. ten", "", "  1) one"})},
      {"headings keep their level marks", "# Title\n\nSub\n---", Doc({"  # Title", "", "  ## Sub"})},
      {"emphasis, strong and code spans lose their marks", "*a* **b** `c`", Doc({"  a b c"})},
      {"strikethrough keeps its marks", "~~old~~ new", Doc({"  ~~old~~ new"})},
      {"links show their address unless it is their text", "[site](https://example.org) <https://a.b> www.example.com",
       Doc({"  site (https://example.org) https://a.b www.example.com"})},
      {"images", "![logo](l.png) ![](x.png)", Doc({"  [image: logo] (l.png) [image] (x.png)"})},
      {"block quotes, nested", "> quoted\n> text\n\n> > deeper",
       Doc({"  \u2503 quoted text", "", "  \u2503 \u2503 deeper"})},
      {"code blocks are set in and never wrapped into words", "```sh\nls\t-l\n```\n\n    indented",
       Doc({"    ls  -l", "", "    indented"})},
      {"thematic break spans the text width", "***",
       Doc({("  " +
             [] {
               // Built in a loop because this character takes three bytes in UTF-8, and
               // std::string's repeat constructor takes a single char.
               std::string rule;
               for (int i = 0; i < 76; ++i) rule += "\u2500";
               return rule;
             }())
                .c_str()})},
      {"HTML is shown as written", "<div>\nraw\n</div>\n\nan <b>inline</b> tag",
       Doc({"  <div>", "  raw", "  </div>", "", "  an <b>inline</b> tag"})},
      {"a word longer than the width stands alone", std::string(90, 'x') + " tail",
       Doc({("  " + std::string(90, 'x')).c_str(), "  tail"})},
      {"and adds no empty line when it ends the paragraph", "head " + std::string(90, 'x'),
       Doc({"  head", ("  " + std::string(90, 'x')).c_str()})},
      {"control characters become visible", "esc \x1b[31m here\n\n```\n\x1b[0m\n```",
       Doc({"  esc \u241b[31m here", "", "    \u241b[0m"})},
      {"empty document", "", Doc({})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(c.markdown), c.want) << c.name;
  }
}

TEST(RendererTest, TablesHaveNoOuterBorderAndWrapLongCells) {
  // A cell over 30 columns wraps inside its cell; wide and multi-byte
  // characters are aligned by the columns they take.
  std::string table =
      "| Dish | Price | Note |\n"
      "|------|:-----:|-----:|\n"
      "| \u4e2d\u83ef\u305d\u3070 | $9 | a very long note that runs past thirty columns |\n"
      "| caf\u00e9 | $12 | ok |\n";
  // "a very long note that runs past" would be 31 columns, so the cell breaks before "past" and
  // the column shrinks to the 26 columns left. The four wide characters take 8 columns, which sets
  // the first column's width. In the centred column of 5, "$9" has 3 columns to spare: 1 goes left
  // and 2 go right.
  EXPECT_EQ(Render(table), Doc({
                               "  DISH     \u2502 PRICE \u2502                       NOTE",
                               "  \u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u253c"
                               "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u253c"
                               "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
                               "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500",
                               "  \u4e2d\u83ef\u305d\u3070 \u2502  $9   \u2502 a very long note that runs",
                               "           \u2502       \u2502        past thirty columns",
                               "  caf\u00e9     \u2502  $12  \u2502                         ok",
                           }));
}

TEST(RendererTest, TablesHeaderCapitalsCoverNonAsciiLetters) {
  EXPECT_EQ(Render("| caf\u00e9 | x |\n|---|---|\n| a | b |"),
            Doc({"  CAF\u00c9 \u2502 X", "  \u2500\u2500\u2500\u2500\u2500\u253c\u2500\u2500", "  a    \u2502 b"}));
}

// A table of `columns` columns, a header and one row, each cell `width`
// letters: "aaa", "bbb", ...
std::string LetterTable(int columns, int width) {
  std::string row = "|";
  std::string rule = "|";
  for (int c = 0; c < columns; ++c) {
    // The letter is 'a' plus the column number, so columns past the 26th would no longer be
    // letters.
    row += " " + std::string(static_cast<std::size_t>(width), static_cast<char>('a' + c)) + " |";
    rule += "---|";
  }
  // The same row serves as header and body, so both hold cells of the same width.
  return row + "\n" + rule + "\n" + row + "\n";
}

TEST(RendererTest, WideTablesAreNarrowedToTheWidth) {
  // Unnarrowed this would take 2 + 4 * 30 + 3 * 3 = 131 columns. The cells have no spaces, so
  // breaking between words alone cannot bring it down to 78.
  std::string out = Render(LetterTable(4, 30));
  for (const std::string& line : testing_support::Lines(out)) EXPECT_LE(unicode::DisplayWidth(line), 78) << out;
}

// Too many columns for the width: each is narrowed to six columns and no
// further, so a cell keeps a readable width and the table runs past the
// width instead.
TEST(RendererTest, ATableThatCannotFitKeepsEveryColumnSixWide) {
  const std::string out = Render(LetterTable(12, 10));
  int widest = 0;
  for (const std::string& line : testing_support::Lines(out)) widest = std::max(widest, unicode::DisplayWidth(line));
  // This comes to 2 + 72 + 33 = 107 columns, where cells of the full 10 letters would need 155.
  // Equality checks both sides: no narrower than six, and no wider.
  EXPECT_EQ(widest, 2 + 12 * 6 + 3 * 11) << out;  // the margin, the cells, the separators
}

TEST(RendererTest, DeepNestingNeitherCrashesNorLosesText) {
  std::string quotes(5000, '>');
  // Only the survival of the text is checked, since 5000 quote bars leave no sensible layout to
  // compare.
  std::string out = Render(quotes + " bottom\n\n" + std::string(3000, '*') + "x" + std::string(3000, '*'));
  EXPECT_NE(out.find("bottom"), std::string::npos);
  EXPECT_NE(out.find('x'), std::string::npos);
  std::string lists;
  // Each level is indented by 2 more spaces, the width of "- ", which makes it a child of the item
  // before. The last item, at 800 = 2 * 400 spaces, is level 401.
  for (int i = 0; i < 400; ++i) lists += std::string(static_cast<std::size_t>(2 * i), ' ') + "- level\n";
  out = Render(lists + std::string(800, ' ') + "- last");
  EXPECT_NE(out.find("last"), std::string::npos);
}

TEST(RendererTest, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split because b is a hex digit: joined, "\xffb" would be read as one escape.
  EXPECT_EQ(Render("a\xff"
                   "b"),
            Doc({"  a\ufffdb"}));
}

}  // namespace
