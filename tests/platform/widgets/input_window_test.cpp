#include "widgets/input_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/width.hpp"

namespace {

using widgets::InputWindow;
using widgets::TextModel;

// Whether byte `at` of `text` is a boundary between characters.
bool IsBoundary(const std::string& text, std::size_t at) {
  std::size_t start = 0;
  for (std::string_view cell : unicode::Graphemes(text)) {
    if (start >= at) return start == at;
    start += cell.size();
  }
  return start == at;
}

// The walks step over plain ASCII several bytes at a time: a character of
// more than one byte at any offset in a long ASCII line must still be
// measured as a whole, never counted a byte a column nor cut.
TEST(InputWindow, ACharacterOfSeveralBytesAtAnyOffsetIsMeasuredWhole) {
  const int room = 10;
  for (const std::string piece : {"中", "é", "e\u0301", "\U0001F600"}) {
    for (int before = 0; before <= 24; ++before) {
      const std::string text = std::string(static_cast<std::size_t>(before), 'a') + piece + std::string(9, 'b');
      TextModel model;
      model.Insert(text, 0);
      InputWindow window;
      // From the end to the start and back, as the arrows move the cursor.
      std::vector<int> positions;
      for (int pos = model.Length(); pos >= 0; --pos) positions.push_back(pos);
      for (int pos = 1; pos <= model.Length(); ++pos) positions.push_back(pos);
      for (int pos : positions) {
        model.MoveTo(pos);
        const auto [first, last] = window.Shown(model, room, true);
        window.StartAt(first);
        const std::string where = piece + " after " + std::to_string(before) + ", cursor at " + std::to_string(pos);
        ASSERT_TRUE(IsBoundary(text, first) && IsBoundary(text, last)) << where;
        ASSERT_LE(first, model.Cursor()) << where;
        ASSERT_GE(last, model.Cursor()) << where;
        // The blank cell after the end is drawn while the cursor is on it.
        const int end_cell = model.Cursor() == text.size() ? 1 : 0;
        ASSERT_LE(unicode::DisplayWidth(std::string_view(text).substr(first, last - first)) + end_cell, room) << where;
        // The line is wider than the room, so the part shown fills it, but
        // for a column kept free after the end and one a wide character leaves.
        ASSERT_GE(unicode::DisplayWidth(std::string_view(text).substr(first, last - first)) + end_cell, room - 2)
            << where;
      }
      // Blurred, the start of the text, cut after as many whole characters as fit.
      const auto [first, last] = window.Shown(model, room, false);
      const int shown = unicode::DisplayWidth(std::string_view(text).substr(0, last));
      EXPECT_EQ(first, 0U);
      EXPECT_TRUE(IsBoundary(text, last) && shown <= room && shown >= room - 1) << piece << " after " << before;
    }
  }
}

}  // namespace
