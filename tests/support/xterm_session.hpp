#pragma once
// Runs a program in a real terminal emulator, xterm, on an X server of its own
// (Xvfb), to type keys at it, resize its window and read its screen back as
// text with each cell's attributes. xterm cuts the lines that a narrower
// window no longer holds.
//
// The screen is read through xterm's own printing: a key bound to print()
// makes xterm write the visible screen, with the attributes of each cell as
// SGR sequences, to a command that puts it in a file. Nothing is read from a
// picture.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/emulator_session.hpp"
#include "support/xvfb_server.hpp"

namespace testing_support {

// Parses what xterm's print() writes: one line per row, each cell led by its
// own SGR sequence when it has attributes.
EmulatorScreen ParseXtermPrint(const std::string& printed);

class XtermSession : public EmulatorSession {
 public:
  // Runs argv with exactly `env` inside `sh -c`, between `options.before` and
  // `options.after`, in an xterm of rows x cols on a fresh Xvfb.
  XtermSession(const std::vector<std::string>& argv, const Environment& env, const EmulatorOptions& options = {});
  ~XtermSession() override;

  void Keys(const std::vector<std::string>& keys) override;
  void Type(const std::string& text) override;
  // xterm tells no one its size in cells, so this waits until the screen has
  // `rows` rows only.
  bool Resize(int rows, int cols) override;
  bool CutsLines() const override { return true; }
  // Pastes the primary selection, as a middle click does: between the
  // bracketed paste marks when the program asked for them.
  void PasteSelection();

 private:
  EmulatorScreen ReadScreen() override;
  bool Running() override;
  ProcessResult Xdotool(std::vector<std::string> args);

  std::unique_ptr<XvfbServer> server_;
  pid_t pid_ = -1;
  std::string window_;
};

// A shell command that makes xterm's primary selection `text` (OSC 52), for
// EmulatorOptions::before.
std::string SetSelectionCommand(const std::string& text);

}  // namespace testing_support
