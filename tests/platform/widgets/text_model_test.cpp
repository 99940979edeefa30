/*
 * Checks a text buffer whose positions count characters as a reader sees them, while its cursor
 * and the results of its edits are byte offsets. An edit acts at the cursor, so a case fills a
 * model, moves the cursor, edits once and compares both the returned offset and the text. The last
 * test holds the two ways of counting against each other at each position.
 */
#include "widgets/text_model.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using widgets::TextModel;

TextModel Holding(const std::string& text, int pos) {
  TextModel model;
  // The second argument is the limit in characters, and 0 sets none.
  model.Insert(text, 0);
  model.MoveTo(pos);
  return model;
}

// The window keeps its start on a boundary that an edit left in place, so an
// edit must name the first byte whose boundaries it may have moved: the start
// of the character that a combining mark joins, not the mark's own byte.
TEST(TextModel, EditsNameTheFirstByteTheyMayHaveMoved) {
  struct Case {
    const char* name;
    std::string text;
    int pos;
    std::function<std::size_t(TextModel&)> edit;
    // A byte offset that may lie before the edit: "a" typed after 中 lands at byte 3, but the
    // result is 0, the start of the character before it.
    std::size_t want;
    std::string want_text;
  };
  // A value of its own for edits that change nothing, since 0 is a real offset: backspace in "abc"
  // at 2 returns 0, at 0 it returns this.
  const std::size_t kUnchanged = TextModel::kUnchanged;
  const std::vector<Case> cases = {
      {"a letter at the end", "abc", 3, [](TextModel& m) { return m.Insert("d", 0); }, 3, "abcd"},
      {"a letter in the middle", "abc", 1, [](TextModel& m) { return m.Insert("x", 0); }, 1, "axbc"},
      {"a mark joins the letter before it", "xe", 2, [](TextModel& m) { return m.Insert("\u0301", 0); }, 1, "xe\u0301"},
      {"a letter after a wide character", "中", 1, [](TextModel& m) { return m.Insert("a", 0); }, 0, "中a"},
      {"nothing left to fill at the limit", "ab", 2, [](TextModel& m) { return m.Insert("c", 2); }, kUnchanged, "ab"},
      {"a paste cut at the limit", "a", 1, [](TextModel& m) { return m.Insert("bcdef", 3); }, 0, "abc"},
      {"a paste of controls only", "a", 1, [](TextModel& m) { return m.Insert("\r\n\x1b", 0); }, kUnchanged, "a"},
      {"backspace counts from the character before", "abc", 2, [](TextModel& m) { return m.DeleteBack(); }, 0, "ac"},
      {"backspace at the start", "abc", 0, [](TextModel& m) { return m.DeleteBack(); }, kUnchanged, "abc"},
      {"delete under the cursor", "abc", 1, [](TextModel& m) { return m.DeleteForward(); }, 0, "ac"},
      {"delete at the end", "abc", 3, [](TextModel& m) { return m.DeleteForward(); }, kUnchanged, "abc"},
      {"kill to the end", "abcd", 2, [](TextModel& m) { return m.KillToEnd(); }, 1, "ab"},
      {"kill to the start", "abcd", 3, [](TextModel& m) { return m.KillToStart(); }, 0, "d"},
  };
  for (const Case& c : cases) {
    TextModel model = Holding(c.text, c.pos);
    // The edit changes the model in place, so it has to run before the text is compared.
    EXPECT_EQ(c.edit(model), c.want) << c.name;
    EXPECT_EQ(model.Value(), c.want_text) << c.name;
  }
}

TEST(TextModel, KeepsTheCursorOnACharacterBoundaryOnBothSidesOfTheGap) {
  TextModel model = Holding("a\U0001F1EB\U0001F1F7e\u0301b", 0);
  ASSERT_EQ(model.Length(), 4);
  // The four characters take 1, 8, 3 and 1 bytes: a letter, a flag of two code points, a letter
  // with its mark, and a letter.
  const std::vector<std::size_t> boundaries = {0, 1, 9, 12, 13};
  for (int pos = 0; pos <= model.Length(); ++pos) {
    model.MoveTo(pos);
    EXPECT_EQ(model.Cursor(), boundaries[static_cast<std::size_t>(pos)]) << pos;
    // The text is held in two parts around the cursor, which must join to the same whole wherever
    // the cursor stands.
    EXPECT_EQ(std::string(model.Before()) + std::string(model.After()), model.Value()) << pos;
  }
  // A position out of range is moved to the nearer end.
  model.MoveTo(-3);
  EXPECT_EQ(model.Position(), 0);
  model.MoveTo(99);
  EXPECT_EQ(model.Position(), 4);
}

}  // namespace
