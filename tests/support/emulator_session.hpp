#pragma once
// What the rigs that run a program in a real terminal emulator (xterm,
// kitty) have in common: the shell around the program, typing, resizing,
// reading the screen back and waiting on it, so that one test can run in
// either. A session that cannot start throws, so the test that needs it fails
// with the reason instead of passing.

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/emulator_screen.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

// Thrown when the emulator itself cannot run on this machine (no OpenGL even
// in software, say), as opposed to failing to start for a reason a test
// should report: a test may skip on this one, with its reason.
struct EmulatorUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct EmulatorOptions {
  int rows = 24;
  int cols = 80;
  // Shell text run before the program and after it, in the same shell.
  std::string before;
  std::string after;
};

class EmulatorSession {
 public:
  EmulatorSession() = default;
  virtual ~EmulatorSession() = default;
  EmulatorSession(const EmulatorSession&) = delete;
  EmulatorSession& operator=(const EmulatorSession&) = delete;

  // Key names as the X server knows them, one key each, with modifiers
  // joined by "+": "Down", "Return", "ctrl+c", "Escape", "alt+Return", "q".
  virtual void Keys(const std::vector<std::string>& keys) = 0;
  // Text typed literally.
  virtual void Type(const std::string& text) = 0;
  // Resizes the window to rows x cols cells and waits until the emulator has
  // taken the new size; false on timeout.
  virtual bool Resize(int rows, int cols) = 0;
  // Whether the emulator cuts a line that a narrower window no longer holds
  // (xterm) instead of rewrapping it onto more rows (kitty).
  virtual bool CutsLines() const = 0;

  // The visible screen now.
  EmulatorScreen Screen();
  // Waits until `done` holds for the screen; false on timeout. The last
  // screen read is kept in last().
  bool WaitUntil(const std::function<bool(const EmulatorScreen& screen)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  const EmulatorScreen& last() const { return last_; }
  // Waits until the shell has run `after` and ended; the program's exit
  // status, or -1 on timeout.
  int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 protected:
  // The `sh -c` script that runs "$0" "$@" between `options.before` and
  // `options.after` and then leaves the program's exit status in dir_.
  std::string Script(const EmulatorOptions& options) const;
  virtual EmulatorScreen ReadScreen() = 0;
  // Whether the emulator still runs.
  virtual bool Running() = 0;

  TempDir dir_;

 private:
  EmulatorScreen last_;
};

}  // namespace testing_support
