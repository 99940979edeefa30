#pragma once
// Runs a program in a real terminal emulator, xterm, on an X server of its own
// (Xvfb), to type keys at it, resize its window and read its screen back as
// text with each cell's attributes.
//
// The screen is read through xterm's own printing: a key bound to print()
// makes xterm write the visible screen, with the attributes of each cell as
// SGR sequences, to a command that puts it in a file. Nothing is read from a
// picture. A session that cannot start (no Xvfb, no xterm) throws, so the test
// that needs it fails with the reason instead of passing.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

// One cell of the screen: its character and the SGR parameters that apply to
// it beyond a reset ("" for the default colours and no attributes).
struct XtermCell {
  std::string text;
  std::string sgr;
};

struct XtermRow {
  std::string text;  // trailing blanks cut
  std::vector<XtermCell> cells;
  // Whether no cell of the row has a colour or an attribute.
  bool Plain() const;
  // The SGR parameters of the first cell that has any, for a message.
  std::string FirstSgr() const;
};

struct XtermScreen {
  std::vector<XtermRow> rows;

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
::testing::AssertionResult PlainOutputBelowFrame(const XtermScreen& screen, const std::string& frame_row,
                                                 const std::string& next);

// Parses what xterm's print() writes: one line per row, each cell led by its
// own SGR sequence when it has attributes.
XtermScreen ParseXtermPrint(const std::string& printed);

// An X server on a display that it picks itself, listening on no network
// port; stopped with the object.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string display_;
};

struct XtermOptions {
  int rows = 24;
  int cols = 80;
  // Shell text run before the program and after it, in the same shell.
  std::string before;
  std::string after;
};

class XtermSession {
 public:
  // Runs argv with exactly `env` inside `sh -c`, between `options.before` and
  // `options.after`, in an xterm of rows x cols on a fresh Xvfb.
  XtermSession(const std::vector<std::string>& argv, const Environment& env, const XtermOptions& options = {});
  ~XtermSession();
  XtermSession(const XtermSession&) = delete;
  XtermSession& operator=(const XtermSession&) = delete;

  // Key names as the X server knows them, one key each, with modifiers
  // joined by "+": "Down", "Return", "ctrl+c", "Escape", "alt+Return", "q".
  void Keys(const std::vector<std::string>& keys);
  // Text typed literally.
  void Type(const std::string& text);
  // Pastes the primary selection, as a middle click does: between the
  // bracketed paste marks when the program asked for them.
  void PasteSelection();
  // Resizes the window to rows x cols cells and waits until the screen has
  // that many rows; false on timeout.
  bool Resize(int rows, int cols);

  // The visible screen now.
  XtermScreen Screen();
  // Waits until `done` holds for the screen; false on timeout. The last
  // screen read is kept in last().
  bool WaitUntil(const std::function<bool(const XtermScreen& screen)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  const XtermScreen& last() const { return last_; }
  // Waits until the shell has run `after` and ended; the program's exit
  // status, or -1 on timeout.
  int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  ProcessResult Xdotool(std::vector<std::string> args);
  bool XtermRunning();

  TempDir dir_;
  std::unique_ptr<XvfbServer> server_;
  pid_t pid_ = -1;
  std::string window_;
  XtermScreen last_;
};

// A shell command that makes xterm's primary selection `text` (OSC 52), for
// XtermOptions::before.
std::string SetSelectionCommand(const std::string& text);

}  // namespace testing_support
