#include "markdown/text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(TextTest, WrapFillsLinesByColumnsNotBytes) {
  struct Case {
    const char* text;
    int width;
    bool cut;
    std::vector<std::string> want;
  } cases[] = {
      {"aa bb cc", 5, false, {"aa bb", "cc"}},
      {"  aa   bb  ", 5, false, {"aa bb"}},
      {"\u4e2d\u6587 \u4e2d\u6587 x", 9, false, {"\u4e2d\u6587 \u4e2d\u6587", "x"}},  // 4 + 1 + 4 columns
      {"\u00e9\u00e9\u00e9\u00e9 ab", 7, false, {"\u00e9\u00e9\u00e9\u00e9 ab"}},
      {"one\ntwo three", 20, false, {"one", "two three"}},
      {"abcdefghij k", 4, false, {"abcdefghij", "k"}},
      {"k abcdefghij", 4, false, {"k", "abcdefghij"}},
      {"abcdefghij\nk", 4, false, {"abcdefghij", "k"}},
      {"abcdefghij k", 4, true, {"abcd", "efgh", "ij k"}},
      {"\u4e2d\u6587\u4e2d", 3, true, {"\u4e2d", "\u6587", "\u4e2d"}},  // a wide character never splits
      {"", 10, false, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(markdown::Wrap(c.text, c.width, c.cut), ElementsAreArray(c.want)) << c.text;
  }
}

TEST(TextTest, CutKeepsClustersWhole) {
  EXPECT_THAT(markdown::Cut("e\u0301e\u0301e\u0301", 2), ElementsAre("e\u0301e\u0301", "e\u0301"));
  EXPECT_THAT(markdown::Cut("", 3), ElementsAre(""));
}

TEST(TextTest, UpperHandlesNonAsciiLetters) {
  EXPECT_EQ(markdown::Upper("caf\u00e9 \u00f1 x1"), "CAF\u00c9 \u00d1 X1");
  EXPECT_EQ(markdown::Upper("a\tb"), "A\tB");
  EXPECT_EQ(markdown::Upper("\u00e9\xFFz"), "\u00c9\xFFZ");  // a bad byte is the cleaning's to repair
}

TEST(TextTest, CleaningLeavesNoControlCharacters) {
  EXPECT_EQ(markdown::CleanInline("a\tb\nc\x1b[0m\xc2\x9b"), "a b c\u241b[0m\\x9B");
  EXPECT_EQ(markdown::CleanInline("\u05d0\u200f\x1b\u200b"), "\u05d0\u200f\u241b\u200b");  // format kept
  // Bad bytes alone also need cleaning: one U+FFFD each, and a lone 0x9B is
  // not taken for the C1 control it stands for in 8-bit terminals.
  EXPECT_EQ(markdown::CleanInline("\xE2\x82x\x9B"), "\ufffd\ufffdx\ufffd");
  EXPECT_EQ(markdown::CleanPreformatted("a\tbc\t\u00e9\td"), "a   bc  \u00e9   d");
  EXPECT_FALSE(markdown::HasControl("plain \u2713"));
  EXPECT_TRUE(markdown::HasControl("bell\a"));
}

}  // namespace
