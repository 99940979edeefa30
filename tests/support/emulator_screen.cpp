/*
 * Answers questions about a screen already read back from a terminal emulator, without talking to
 * the emulator itself. Find and Count search the visible rows for a substring and leave the
 * scrolled-off history out. PlainOutputBelowFrame is built on both and adds the row's attributes,
 * so its verdict holds for that one reading of the screen.
 */
#include "support/emulator_screen.hpp"

namespace testing_support {

bool EmulatorRow::Plain() const { return FirstSgr().empty(); }

std::string EmulatorRow::FirstSgr() const {
  for (const EmulatorCell& cell : cells) {
    if (!cell.sgr.empty()) return cell.sgr;
  }
  return "";
}

std::string EmulatorScreen::Text() const {
  std::string out;
  for (const EmulatorRow& row : rows) out += row.text + "\n";
  return out;
}

int EmulatorScreen::Find(const std::string& text, int from) const {
  for (int i = from; i < static_cast<int>(rows.size()); ++i) {
    if (rows[i].text.find(text) != std::string::npos) return i;
  }
  return -1;
}

int EmulatorScreen::Count(const std::string& text) const {
  int count = 0;
  // The comparison adds 0 or 1, so a text that stands twice on one row still counts once.
  for (const EmulatorRow& row : rows) count += row.text.find(text) != std::string::npos;
  return count;
}

::testing::AssertionResult PlainOutputBelowFrame(const EmulatorScreen& screen, const std::string& frame_row,
                                                 const std::string& next) {
  const int count = screen.Count(frame_row);
  if (count != 1) {
    return ::testing::AssertionFailure() << "\"" << frame_row << "\" is on " << count << " rows of\n" << screen.Text();
  }
  // Both searches take the first match from the top, so `next` must not occur above the frame as
  // well: with the frame on row 4 and `next` on rows 2 and 6, `below` is 2 and the check fails.
  const int frame = screen.Find(frame_row);
  const int below = screen.Find(next);
  if (below < 0) return ::testing::AssertionFailure() << "no \"" << next << "\" in\n" << screen.Text();
  if (below <= frame) {
    return ::testing::AssertionFailure() << "\"" << next << "\" (row " << below << ") is not below \"" << frame_row
                                         << "\" (row " << frame << ") in\n"
                                         << screen.Text();
  }
  if (!screen.rows[below].Plain()) {
    return ::testing::AssertionFailure() << "\"" << next << "\" is drawn with SGR " << screen.rows[below].FirstSgr()
                                         << " instead of the default colours";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
