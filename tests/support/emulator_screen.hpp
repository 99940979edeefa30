#pragma once
// A terminal emulator's visible screen as read back from it: each row's text
// and each cell's attributes, and the checks the tests make on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// One cell of the screen: its character and the SGR parameters that apply to
// it beyond a reset ("" for the default colours and no attributes).
struct EmulatorCell {
  std::string text;
  std::string sgr;
};

struct EmulatorRow {
  std::string text;  // trailing blanks cut
  std::vector<EmulatorCell> cells;
  // Whether no cell of the row has a colour or an attribute.
  bool Plain() const;
  // The SGR parameters of the first cell that has any, for a message.
  std::string FirstSgr() const;
};

struct EmulatorScreen {
  std::vector<EmulatorRow> rows;
  // The rows that have scrolled off the top, oldest first, when the terminal
  // tells them (kitty does; xterm's print shows the screen alone).
  bool has_history = false;
  std::vector<std::string> history;

  // The rows' texts, one line each, as a person reads them.
  std::string Text() const;
  // The first row whose text contains `text`, or -1.
  int Find(const std::string& text, int from = 0) const;
  // How many rows contain `text`.
  int Count(const std::string& text) const;
};

// Whether exactly one row holds `frame_row` (a program's last frame is left
// once, whatever happened to the window) and the row holding `next` (what the
// shell wrote after the program) comes below it, in the default colours.
::testing::AssertionResult PlainOutputBelowFrame(const EmulatorScreen& screen, const std::string& frame_row,
                                                 const std::string& next);

}  // namespace testing_support
